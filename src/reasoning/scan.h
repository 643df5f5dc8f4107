// The two questions the dialogue's scan asks about each sum below the bound.
#pragma once

// Whether the sum w meets condition 1 (for 5 <= w < SM).
bool meets_condition1(int w);

// Whether the sum w, already known to meet condition 1, meets condition 3.
// On a true answer X and Y hold the pair that settles it.
bool meets_condition3(int w);
