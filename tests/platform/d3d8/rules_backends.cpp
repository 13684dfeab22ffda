// The tests of Direct3D's rules run on the null device, which needs no display, and on the GL
// device; `--gtest_filter='*/null'` runs them on the null one alone.
#include "d3d8_fixture.h"

namespace d3d8test {

INSTANTIATE_TEST_SUITE_P(Backends, DeviceRulesTest,
                         ::testing::Values(DeviceKind::kNull, DeviceKind::kGl),
                         [](const ::testing::TestParamInfo<DeviceKind>& info) {
                             return info.param == DeviceKind::kNull ? "null" : "gl";
                         });

} // namespace d3d8test
