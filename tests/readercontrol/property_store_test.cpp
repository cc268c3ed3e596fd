// The persisted properties: names, defaults left out, the read order through
// the setters, and the stream form that IPersistStreamInit keeps.
#include <gtest/gtest.h>

#include "readers/control/property_store.h"
#include "tests/readercontrol/shell_fakes.h"

namespace trelvo::readers::test {
namespace {

// A fresh GTR2 shell with its properties initialised. The change notices from setup are cleared,
// so each test sees only the notices its own calls raise.
struct Instance {
    explicit Instance() {
        shell.InitProperties();
        events.changed.clear();
    }
    FakePlatform platform;
    RecordingEvents events;
    // Declared last so that platform and events already exist when the shell is built with
    // references to them.
    LoggerShell shell{ShellIdentity{"GTR2", "GTR2 NOT FOUND"}, platform, events, std::make_unique<CountingBuilder>()};
};

// An in-memory stream: a null HGLOBAL lets it allocate its own memory, and TRUE frees that memory
// on the final Release. Returns null after a recorded failure.
IStream* NewStream() {
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    return stream;
}

// Writing leaves the seek pointer at the end, so it must go back to the start before Load reads.
void Rewind(IStream* stream) {
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

TEST(PropertyStoreTest, ValuesEqualToTheirDefaultsAreNotStored) {
    Instance control;
    MemoryPropertyStore store;
    ASSERT_EQ(WriteLoggerProperties(control.shell, store, true), S_OK);
    EXPECT_EQ(store.Count(), 0u);
}

TEST(PropertyStoreTest, StoredValuesComeBackThroughTheSettersInOrder) {
    Instance saved;
    saved.shell.PutScanTime(120);
    saved.shell.PutRun(true);
    saved.shell.PutGameVer(L"1.0.0.0");
    MemoryPropertyStore out;
    ASSERT_EQ(WriteLoggerProperties(saved.shell, out, true), S_OK);
    ASSERT_EQ(out.Count(), 3u);

    IStream* stream = NewStream();
    // Going through Save and Load into a second store tests the stream form as well as the
    // in-memory store.
    ASSERT_EQ(out.Save(stream), S_OK);
    Rewind(stream);
    MemoryPropertyStore in;
    ASSERT_EQ(in.Load(stream), S_OK);
    stream->Release();

    Instance loaded;
    ASSERT_EQ(ReadLoggerProperties(loaded.shell, in, true), S_OK);
    EXPECT_EQ(loaded.shell.ScanTime(), 120);
    EXPECT_TRUE(loaded.shell.Run());
    EXPECT_EQ(loaded.shell.Caption(), kCaptionScanning) << "a stored Run of True starts scanning at once";
    EXPECT_TRUE(loaded.events.timerEnabled);
    EXPECT_EQ(loaded.shell.GameVer(), L"1.0.0.0");
    // Notices arrive in the setters' order, and GameVer raises none.
    EXPECT_EQ(loaded.events.changed, (std::vector<std::string>{"ScanTime", "Run"}));
}

TEST(PropertyStoreTest, AnEmptyStoreGivesTheDefaults) {
    Instance control;
    control.shell.PutScanTime(99);
    control.shell.PutGameVer(L"1.0.0.0");
    MemoryPropertyStore empty;
    ASSERT_EQ(ReadLoggerProperties(control.shell, empty, true), S_OK);
    EXPECT_EQ(control.shell.ScanTime(), 50);
    EXPECT_FALSE(control.shell.Run());
    EXPECT_EQ(control.shell.GameVer(), L"1.1.0.0");
}

TEST(PropertyStoreTest, ControlsWithoutGameVerNeitherWriteNorReadIt) {
    Instance control;
    control.shell.PutGameVer(L"1.0.0.0");
    MemoryPropertyStore store;
    ASSERT_EQ(WriteLoggerProperties(control.shell, store, false), S_OK);
    EXPECT_EQ(store.Count(), 0u);
}

TEST(PropertyStoreTest, AValueOfTheWrongKindFailsTheLoad) {
    Instance control;
    MemoryPropertyStore store;
    Variant text;
    V_VT(text.get()) = VT_BSTR;
    V_BSTR(text.get()) = SysAllocString(L"fast");
    ASSERT_EQ(store.Write(kScanTimeName, text), S_OK);
    // A string where ScanTime is expected fails the whole read with a type mismatch and leaves the
    // default of 50.
    EXPECT_EQ(ReadLoggerProperties(control.shell, store, true), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(control.shell.ScanTime(), 50);
}

TEST(PropertyStoreTest, ABrokenStreamIsRefused) {
    const std::vector<std::string> broken = {
        "",                                                    // nothing
        "junkjunkjunk",                                        // no mark
        std::string("LVP1\x01\x00\x00\x00\xff\xff\x00\x00", 12),  // a name far too long
        std::string("LVP1\x01\x00\x00\x00\x01\x00\x00\x00", 12),  // cut short
    };
    // Every broken input must make Load fail; SUCCEEDED accepts any failing HRESULT rather than
    // one particular code.
    for (const std::string& bytes : broken) {
        IStream* stream = NewStream();
        stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
        Rewind(stream);
        MemoryPropertyStore store;
        EXPECT_FALSE(SUCCEEDED(store.Load(stream))) << "stream of " << bytes.size() << " bytes";
        stream->Release();
    }
}

}  // namespace
}  // namespace trelvo::readers::test
