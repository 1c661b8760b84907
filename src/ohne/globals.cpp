/*
 * Defines the one shared state and its reset.
 */
#include "ohne/globals.h"

globals gv;

// Member initializers supply the values, so zeile_jahr returns to -1.
void reset_globals() { gv = globals{}; }
