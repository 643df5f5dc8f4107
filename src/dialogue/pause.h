// Holding the console open at the end of a run until a key is pressed.
#pragma once

// On Windows the command interpreter's own pause. Elsewhere, when standard
// input and output are both terminals, an invitation and one key read without
// echo, with the terminal restored afterwards; otherwise nothing at all.
void hold_console();
