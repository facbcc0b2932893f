// KERNEL memory as the engine uses it: allocate, lock, use, unlock, free.
// Written against the Win32 API; only the misuse record, the live-object
// counts and fault injection are the simulation's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/sim.h"

namespace {

// The global and the local family behave alike; each test runs over both.
struct Family {
    // Prefix of the API names: NthAllocationFails appends "Alloc" to find the calls in the trace,
    // so it must be spelled as the API spells it. It also names the test instances.
    const char* name;
    sim::Kind kind;
    sim::Fn fault;
    UINT zeroInit;
    UINT moveable;
    // Handles pass through these pointers as plain DWORDs, because HGLOBAL and HLOCAL are distinct
    // types and one test body has to serve both.
    DWORD (*alloc)(UINT, SIZE_T);
    void* (*lock)(DWORD);
    BOOL (*unlock)(DWORD);
    DWORD (*free)(DWORD);
    SIZE_T (*size)(DWORD);
};

// The initialisers are positional and must keep the order of Family's fields. Lambdas without
// captures convert to the plain function pointers. The tests get this object by address, so it has
// to outlive them.
const Family kGlobal{
    "Global", sim::Kind::Global, sim::Fn::GlobalAlloc, GMEM_ZEROINIT, GMEM_MOVEABLE,
    [](UINT f, SIZE_T n) -> DWORD { return GlobalAlloc(f, n).value; },
    [](DWORD h) { return GlobalLock(HGLOBAL(h)); },
    [](DWORD h) { return GlobalUnlock(HGLOBAL(h)); },
    [](DWORD h) -> DWORD { return GlobalFree(HGLOBAL(h)).value; },
    [](DWORD h) { return GlobalSize(HGLOBAL(h)); },
};
const Family kLocal{
    "Local", sim::Kind::Local, sim::Fn::LocalAlloc, LMEM_ZEROINIT, LMEM_MOVEABLE,
    [](UINT f, SIZE_T n) -> DWORD { return LocalAlloc(f, n).value; },
    [](DWORD h) { return LocalLock(HLOCAL(h)); },
    [](DWORD h) { return LocalUnlock(HLOCAL(h)); },
    [](DWORD h) -> DWORD { return LocalFree(HLOCAL(h)).value; },
    [](DWORD h) { return LocalSize(HLOCAL(h)); },
};

class Memory : public ::testing::TestWithParam<const Family*> {
protected:
    // The tests check absolute counts of live objects, calls and misuse, so each one has to start
    // from a fresh simulation.
    void SetUp() override { sim::Reset(); }
    const Family& F() const { return *GetParam(); }
    // Whether the one misuse recorded mentions `what`.
    void ExpectOneMisuse(const std::string& what) {
        // ASSERT_EQ guards the index below, but it returns only from this helper: the calling test
        // runs on, with the record left uncleared.
        ASSERT_EQ(sim::Misuse().size(), 1u);
        EXPECT_NE(sim::Misuse()[0].find(what), std::string::npos) << sim::Misuse()[0];
        // Clearing here lets the next call expect a size of one again, so each misuse in a test
        // needs its own call right after it.
        sim::ClearMisuse();
    }
};

TEST_P(Memory, LockCountsAndZeroInit) {
    DWORD h = F().alloc(F().moveable | F().zeroInit, 100);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(F().size(h), 100u);
    EXPECT_EQ(sim::LiveObjects(F().kind).bytes, 100);

    auto* p = static_cast<unsigned char*>(F().lock(h));
    ASSERT_NE(p, nullptr);
    // The block must be aligned to 16 bytes, not merely be non-null.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << "byte " << i;
    // A recognisable fill, looked for again below once every lock has been given up and the block
    // is locked anew.
    std::memset(p, 0x5A, 100);

    // A second lock gives the same address; unlock says whether a lock remains.
    EXPECT_EQ(F().lock(h), p);
    // Two locks are held: this unlock takes the count from 2 to 1 and returns nonzero, and the
    // next takes it from 1 to 0 and returns FALSE.
    EXPECT_NE(F().unlock(h), FALSE);
    // FALSE from unlock can mean either the last lock gone or a failure, and only the last error
    // tells them apart. Planting 12345 proves that the call itself sets NO_ERROR.
    SetLastError(12345);
    EXPECT_EQ(F().unlock(h), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(static_cast<unsigned char*>(F().lock(h))[99], 0x5A);
    EXPECT_EQ(F().unlock(h), FALSE);

    // Free returns null on success and the handle itself on failure, so 0 is the good answer here.
    EXPECT_EQ(F().free(h), 0u);
    EXPECT_EQ(sim::LiveObjects(F().kind).count, 0);
    EXPECT_TRUE(sim::Misuse().empty());
}

TEST_P(Memory, WithoutZeroInitTheBlockHoldsGarbage) {
    DWORD h = F().alloc(F().moveable, 8);
    auto* p = static_cast<unsigned char*>(F().lock(h));
    ASSERT_NE(p, nullptr);
    // The simulation fills such a block with 0xCD, so code that wrongly counts on zeroed memory
    // does not pass by luck.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], 0xCD);
    F().unlock(h);
    F().free(h);
}

TEST_P(Memory, MisuseIsAnsweredAsWin32DoesAndRecorded) {
    DWORD h = F().alloc(F().zeroInit, 16);

    EXPECT_EQ(F().unlock(h), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    ExpectOneMisuse("unlock of an unlocked block");

    // Win32 frees a locked block.
    ASSERT_NE(F().lock(h), nullptr);
    // The free succeeds and the live count drops to 0 even though a lock is held, but the call
    // still leaves a misuse entry.
    EXPECT_EQ(F().free(h), 0u);
    EXPECT_EQ(sim::LiveObjects(F().kind).count, 0);
    ExpectOneMisuse("freed while locked");

    // Double free: the handle comes back, as for any failure.
    EXPECT_EQ(F().free(h), h);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ExpectOneMisuse("freed handle");

    EXPECT_EQ(F().lock(h), nullptr);
    ExpectOneMisuse("freed handle");
    EXPECT_EQ(F().size(h), 0u);
    ExpectOneMisuse("freed handle");

    // A value that was not handed out as a handle gets its own message, distinct from the one for
    // a handle that was valid once.
    EXPECT_EQ(F().lock(0x7777), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ExpectOneMisuse("unknown handle");

    // Freeing null is allowed and does nothing.
    EXPECT_EQ(F().free(0), 0u);
    EXPECT_TRUE(sim::Misuse().empty());
}

TEST_P(Memory, ZeroBytes) {
    // Moveable: a valid handle to a discarded block, which locks to null.
    DWORD moveable = F().alloc(F().moveable, 0);
    // Only the moveable kind gives a discarded block for zero bytes. The fixed block further down
    // locks to a real address, and neither kind counts as misuse.
    ASSERT_NE(moveable, 0u);
    EXPECT_EQ(F().lock(moveable), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISCARDED));
    EXPECT_EQ(F().size(moveable), 0u);
    EXPECT_EQ(F().free(moveable), 0u);

    DWORD fixed = F().alloc(F().zeroInit, 0);
    EXPECT_NE(F().lock(fixed), nullptr);
    F().unlock(fixed);
    EXPECT_EQ(F().free(fixed), 0u);
    EXPECT_TRUE(sim::Misuse().empty());
}

TEST_P(Memory, NthAllocationFails) {
    struct Case {
        bool persistent;
        const char* expected;  // one letter per call: o succeeded, x failed
    };
    // The fault is set on the third call. A one-shot fault gives o, o, x and then o, o again; a
    // persistent one also fails calls four and five.
    for (const Case& c : {Case{false, "ooxoo"}, Case{true, "ooxxx"}}) {
        // Both cases run in one test, so the state is reset here too: the five calls and five
        // trace entries checked below must belong to this case alone.
        sim::Reset();
        sim::FailNth(F().fault, 3, c.persistent);
        std::string got;
        for (int i = 0; i < 5; ++i) {
            DWORD h = F().alloc(F().zeroInit, 4);
            got += h ? 'o' : 'x';
            if (!h) {
                EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
            }
            // After a failed allocation h is 0, and freeing null does nothing, so no branch is
            // needed.
            F().free(h);
        }
        EXPECT_EQ(got, c.expected) << "persistent " << c.persistent;
        EXPECT_TRUE(sim::FaultFired());
        EXPECT_EQ(sim::CallCount(F().fault), 5);
        // The failed calls are traced with the null result.
        auto allocs = sim::TraceNamed(std::string(F().name) + "Alloc", sim::Caller::Test);
        ASSERT_EQ(allocs.size(), 5u);
        // Index 2 is the third call, which fails in both cases.
        EXPECT_EQ(allocs[2].result, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, Memory, ::testing::Values(&kGlobal, &kLocal),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(MemoryKinds, AHandleOfTheOtherFamilyIsRejected) {
    sim::Reset();
    HLOCAL local = LocalAlloc(LPTR, 4);
    // The raw value is wrapped in the other family's type, which gets past the compiler; the
    // simulation has to notice the kind at run time.
    EXPECT_EQ(GlobalLock(HGLOBAL(local.value)), nullptr);
    ASSERT_EQ(sim::Misuse().size(), 1u);
    EXPECT_NE(sim::Misuse()[0].find("is a Local"), std::string::npos) << sim::Misuse()[0];
    LocalFree(local);
}

TEST(MemoryFaults, EachFamilyCountsItsOwnCalls) {
    sim::Reset();
    // The GlobalAlloc that follows must not use up this fault; the first LocalAlloc has to be the
    // call that meets it.
    sim::FailNth(sim::Fn::LocalAlloc, 1);
    HGLOBAL g = GlobalAlloc(GHND, 4);
    EXPECT_TRUE(g);
    EXPECT_FALSE(sim::FaultFired());
    EXPECT_FALSE(LocalAlloc(LPTR, 4));
    EXPECT_TRUE(sim::FaultFired());
    GlobalFree(g);
}

TEST(MemoryTrace, CallsAndBlocksBelongToTheirCaller) {
    sim::Reset();
    HGLOBAL h;
    {
        // Calls are put down to the engine until the closing brace ends this scope; after it they
        // count as the test's again.
        sim::CallerScope engine(sim::Caller::Engine);
        h = GlobalAlloc(GHND, 24);
        GlobalLock(h);
        GlobalUnlock(h);
    }
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Global, sim::Caller::Engine).bytes, 24);
    EXPECT_EQ(sim::BytesHeld(sim::Caller::Engine), 24);
    EXPECT_EQ(sim::BytesHeld(sim::Caller::Host), 0);
    EXPECT_NE(sim::DescribeLive(sim::Caller::Engine).find("Global"), std::string::npos);

    // The free is traced under the test, which made the call, yet it lowers the engine's bytes to
    // 0, because a block stays charged to the caller that allocated it.
    GlobalFree(h);  // by the test
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", h.value);
    // 66 is GHND: GMEM_MOVEABLE (2) plus GMEM_ZEROINIT (64). A successful lock is traced as 1
    // rather than as its address, and the unlock as 0 because no lock remains.
    EXPECT_EQ(sim::TraceText(sim::Caller::Engine), "GlobalAlloc(66,24)=" + std::string(hex) + "\nGlobalLock(" +
                                                       hex + ")=1\nGlobalUnlock(" + hex + ")=0\n");
    EXPECT_EQ(sim::TraceText(sim::Caller::Test), "GlobalFree(" + std::string(hex) + ")=0\n");
    EXPECT_EQ(sim::BytesHeld(sim::Caller::Engine), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// Each block is exactly as large as asked for, so a read past its end is caught.
TEST(MemoryDeathTest, ReadingPastTheEndIsCaught) {
    sim::Reset();
    // 13 is an odd size on purpose: a block rounded up to 16 bytes would make p[13] a valid read.
    HGLOBAL h = GlobalAlloc(GHND, 13);
    // volatile keeps the compiler from dropping a read whose result is unused.
    auto* p = static_cast<volatile unsigned char*>(GlobalLock(h));
    // The read runs in a child process, so the block is still there for this process to unlock and
    // free.
    EXPECT_DEATH((void)p[13], "heap-buffer-overflow");
    GlobalUnlock(h);
    GlobalFree(h);
}
#endif

}  // namespace
