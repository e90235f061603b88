#include "exercises/exercise_commands.h"

#include "app/frame.h"
#include "exercises/browse_beginning.h"

void InstallExerciseCommands() { FRAMECOMMANDS.BROWSEBEGINNING = BROWSEBEGINNING; }
