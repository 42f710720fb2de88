#pragma once

// Lets the compiler check printf-style calls: the format is argument `fmt`,
// the values start at argument `args` (members count `this` as argument 1).
#define VIRETA_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
