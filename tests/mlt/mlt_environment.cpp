// MLT, started once for the whole test program with the built plug-ins.
#include <gtest/gtest.h>

#include "started_mlt.h"

namespace {

class MltWithThePlugins : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(startMltWithThePlugins()); }
    void TearDown() override { stopMlt(); }
};

const testing::Environment* const kMlt = testing::AddGlobalTestEnvironment(new MltWithThePlugins);

}  // namespace
