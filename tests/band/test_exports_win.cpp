// The band library's exports as the shell and regsvr32 call them: no exception leaves one. The
// exports are linked into this program with the allocation-fault seam, which fails the first
// allocation of the server's and its class factory's construction (made at the first call), and
// only that one.
#include <gtest/gtest.h>
#include <windows.h>

#include <ocidl.h>

#include "band/BandIds.h"
#include "tests/fixtures/AllocationFaults.h"

extern "C" {
HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
HRESULT STDAPICALLTYPE DllCanUnloadNow();
}

namespace {

TEST(BandExports, RunningOutOfMemoryInTheServersFirstConstructionIsAnsweredAndTriedAgain) {
    alloc_faults::FailAt(0);
    void* factory = reinterpret_cast<void*>(1);
    const HRESULT first = DllGetClassObject(CLSID_QuorvaneBand, IID_IClassFactory, &factory);
    ASSERT_TRUE(alloc_faults::Disarm()) << "the first call constructs the server";
    EXPECT_EQ(first, E_OUTOFMEMORY);
    EXPECT_EQ(factory, nullptr);

    // With memory back, nothing half-made stands in the way.
    ASSERT_EQ(DllGetClassObject(CLSID_QuorvaneBand, IID_IClassFactory, &factory), S_OK);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(static_cast<IClassFactory*>(factory)->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

} // namespace
