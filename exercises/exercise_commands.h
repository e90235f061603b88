// Fills the frame's command table with the exercise windows that exist.
#pragma once

void InstallExerciseCommands();
