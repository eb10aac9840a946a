// The host contract on the headless host.
#include "HeadlessDriver.h"
#include "HostContractTest.h"

namespace pellorin::host::test {

INSTANTIATE_TYPED_TEST_SUITE_P(HeadlessHostContract, HostContract, HeadlessDriver);

}   // namespace pellorin::host::test
