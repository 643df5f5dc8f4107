// The sum-and-product puzzle's shared state and its five tests.
#pragma once

#include <cstdint>
#include <functional>

// Exclusive upper bound on x + y. Every search reads it afresh; the dialogue
// overwrites it once with the user's bound, and 200 stays when that read fails.
extern int SM;

// The pair that condition 3 settled on; written by desum2, read by the dialogue.
extern int X;
extern int Y;

// Receives each consistency tag the five tests meet, one whole line such as "errorprim\n", in
// the order met: the tests report them and print nothing; the caller shows them, or not. Left
// empty, the tags are dropped.
extern std::function<void(const char* tag)> report_tag;

// Whether p is taken to be prime: trial division by every d from 2 below SM.
bool npr(int p);

// Whether a and b are both prime (b is tested only when a is).
bool prim2(int a, int b);

// Condition 1 on the sum w: S does not know the pair and knows P does not
// either. Reports how many decompositions of w would tell P the pair at once
// (forced) and how many decompositions w has (n).
bool desum(int w, int& forced, int& n);

// Condition 2 on the product v: after hearing S, P knows the pair. Reports how
// many factor pairs of v have a sum failing condition 1 (failing) and how many
// factor pairs v has (l). Products are 64-bit so that large bounds stay exact.
bool deprod(std::int64_t v, int& failing, int& l);

// Condition 3 on the sum w: after hearing P, S knows the pair. The counts are
// the ones desum reported for w and serve only as consistency checks. Leaves in
// X and Y the last decomposition whose product meets condition 2.
bool desum2(int w, int forced, int n);
