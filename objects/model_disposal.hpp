// Deleting a model that may carry a physics body: GL objects first, then the body
// (leaving the world if one still exists), its motion state, shape and the model.
#pragma once

class Model;

void destroyModel(Model* model);
