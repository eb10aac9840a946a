// The host contract on the GTK host.
#include "GtkDriver.h"
#include "HostContractTest.h"

namespace pellorin::host::test {

INSTANTIATE_TYPED_TEST_SUITE_P(GtkHostContract, HostContract, GtkDriver);

}   // namespace pellorin::host::test
