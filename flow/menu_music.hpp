// The menu music: started at start-up, and again when a demo race took it along.
#pragma once

// Start-up step 8: the menu music, loaded and playing.
void startMenuMusic();
