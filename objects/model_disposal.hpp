// Deleting a model that may carry a physics body: the body (leaving the world if one
// still exists), its motion state and shape, then the model with its GL objects.
#pragma once

class Model;

void destroyModel(Model* model);
