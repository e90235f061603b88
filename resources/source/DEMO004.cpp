// DEMO004 - source code of the Advanced browse exercise.
//
// The exercise's own source file is shipped here, in place of this note,
// by the build as soon as the exercise is part of the program: the build
// copies it over this file into bin/resources/source/DEMO004.cpp, so that the
// viewer shows exactly the code the program runs.
