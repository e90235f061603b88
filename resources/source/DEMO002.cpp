// DEMO002 - source code of the Beginning browse exercise.
//
// The exercise's own source file is shipped here, in place of this note,
// by the build as soon as the exercise is part of the program: the build
// copies it over this file into bin/resources/source/DEMO002.cpp, so that the
// viewer shows exactly the code the program runs.
