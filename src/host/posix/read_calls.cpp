/*
 * Hands out one shared table by reference, so a changed entry stays changed for later callers.
 */
#include "host/posix/read_calls.h"

posix_read_calls& read_calls() {
  static posix_read_calls calls{::stat};
  return calls;
}
