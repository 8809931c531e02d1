// The test-support library under the names the unit tests beside the
// code use (e2e::write_file, e2e::make_scratch, ...).  Tests in tests/
// include tests/support/ directly.
#ifndef OBLIST_TESTS_E2E_HARNESS_H
#define OBLIST_TESTS_E2E_HARNESS_H

#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/texts.h"

namespace e2e {

using support::exists;
using support::listing;
using support::make_scratch;
using support::read_file;
using support::remove_tree;
using support::write_file;

}  // namespace e2e

#endif
