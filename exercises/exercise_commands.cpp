/*
 * Puts the five exercise procedures into the FRAMECOMMANDS slots of the same names; nothing is
 * started here, so a slot stays unset until InstallExerciseCommands has run.
 */
#include "exercises/exercise_commands.h"

#include "app/frame.h"
#include "exercises/browse_advanced.h"
#include "exercises/browse_beginning.h"
#include "exercises/browse_intermediate.h"
#include "exercises/popup_controls.h"
#include "exercises/popup_example.h"

void InstallExerciseCommands() {
  FRAMECOMMANDS.BROWSEBEGINNING = BROWSEBEGINNING;
  FRAMECOMMANDS.BROWSEINTERMEDIATE = BROWSEINTERMEDIATE;
  FRAMECOMMANDS.BROWSEADVANCED = BROWSEADVANCED;
  FRAMECOMMANDS.POPUPEXAMPLE = POPUPEXAMPLE;
  FRAMECOMMANDS.POPUPCONTROLS = POPUPCONTROLS;
}
