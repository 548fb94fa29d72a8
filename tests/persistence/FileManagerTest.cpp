/*
 * Checks how FileManager opens, writes, reads and deletes files, and how RecordCodec writes and
 * refuses length prefixes. The file cases work on real files in a temporary folder: write, Close,
 * then either look at the raw bytes with ReadAll or reopen in Read mode. Plain records are
 * compared byte for byte; encrypted ones change from write to write, so their sizes, prefixes and
 * read-back values are checked instead. One instance often serves several files in a row, since
 * Open first drops what it had open. The codec cases at the end run on buffers in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "engine/RuntimeFixture.h"
#include "persistence/FileManager.h"
#include "persistence/PersistenceTestUtil.h"
#include "persistence/RecordCodec.h"

using namespace Quill::Tarn::Engine;
using PersistenceTest::Bytes;
using PersistenceTest::FromHex;
using PersistenceTest::ReadAll;
using PersistenceTest::ToHex;
using Mode = FileManager::Mode;
namespace fs = std::filesystem;

namespace {
class FileManagerTest : public Testing::RuntimeTest {
protected:
    // Ends in '/', because PathOf appends the name as plain text and FileManager takes whatever
    // follows the last slash as the file name.
    std::string Dir() const { return (_temp.Path() / "files").string() + "/"; }
    std::string PathOf(const char* name) const { return Dir() + name; }

    // The bytes a single record makes in a fresh file.
    Bytes RecordBytes(bool encrypt, const std::function<void(FileManager&)>& write) {
        FileManager file;
        // Write truncates record.bin, so nothing of an earlier call's record remains in it. This
        // is an EXPECT because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(file.Open(PathOf("record.bin"), Mode::Write, encrypt));
        write(file);
        file.Close();
        return ReadAll(PathOf("record.bin"));
    }
};
}  // namespace

TEST(FileObjectTest, SplitsAtTheLastSlash) {
    struct Case {
        const char* path;
        std::optional<std::string> folder;
        const char* name;
    };
    // The slash stays with the folder, and a path without any slash has no folder at all
    // (nullopt), which is not the same as the root "/". A path ending in a slash, such as
    // "folder/", has an empty name; Exists and Delete take that form to mean a folder.
    for (const Case& c :
         {Case{"/data/app/prefs.dat", "/data/app/", "prefs.dat"}, Case{"a/b", "a/", "b"},
          Case{"a//b", "a//", "b"}, Case{"folder/", "folder/", ""}, Case{"/", "/", ""},
          Case{"name", std::nullopt, "name"}, Case{"", std::nullopt, ""}}) {
        const FileManager::FileObject split(c.path);
        EXPECT_EQ(split.Path, c.folder) << c.path;
        EXPECT_EQ(split.Name, c.name) << c.path;
    }
}

TEST_F(FileManagerTest, OpenCreatesTruncatesAppendsOrRefusesByMode) {
    FileManager file;
    // Read of a missing file: false, and nothing is open to write or read.
    EXPECT_FALSE(file.Open(PathOf("missing.bin"), Mode::Read));
    // Both directions throw when no file is open, so a caller that ignores a false result from
    // Open cannot lose records silently.
    EXPECT_THROW(file.WriteInt(1), std::runtime_error);
    EXPECT_THROW(file.ReadInt(), std::runtime_error);

    // Write creates the missing folders and the file.
    const std::string deep = Dir() + "a/b/c.bin";
    ASSERT_TRUE(file.Open(deep, Mode::Write));
    EXPECT_EQ(file.GetFilePath(), deep);
    file.WriteOriginalBytes(FromHex("0102030405"));
    file.Close();
    EXPECT_EQ(ToHex(ReadAll(deep)), "0102030405");

    // Append writes at the end; Write truncates at once, before any record.
    ASSERT_TRUE(file.Open(deep, Mode::Append));
    file.WriteOriginalBytes(FromHex("06"));
    file.Close();
    EXPECT_EQ(ToHex(ReadAll(deep)), "010203040506");
    // The folder-and-name form reaches the same c.bin, six bytes long by now. Its size is taken
    // before Close and without a write, so the drop to 0 comes from Open alone.
    ASSERT_TRUE(file.Open(Dir() + "a/b/", "c.bin", Mode::Write));
    EXPECT_EQ(fs::file_size(deep), 0u);
    file.Close();

    // Values that are not one of the three modes are refused without touching the file.
    for (int value : {0, 1, 4, 5, 7, -1}) {
        EXPECT_FALSE(file.Open(PathOf("odd.bin"), static_cast<Mode>(value))) << value;
        EXPECT_THROW(file.WriteInt(1), std::runtime_error) << value;
    }
    EXPECT_FALSE(fs::exists(PathOf("odd.bin")));

    // A path without a folder part, and a folder where the file should be.
    EXPECT_FALSE(file.Open("no-folder.bin", Mode::Write));
    // The folder is given without its closing slash here, and "b" is a folder because the deep
    // path above created it.
    EXPECT_FALSE(file.Open(Dir() + "a", "b", Mode::Read));
}

TEST_F(FileManagerTest, AFileOpenInOneInstanceCannotBeOpenedByAnother) {
    FileManager first;
    FileManager second;
    ASSERT_TRUE(first.Open(PathOf("shared.bin"), Mode::Write));
    first.WriteOriginalBytes(FromHex("0102"));
    // The hold does not depend on the mode: even a reader is refused while the first instance has
    // the file.
    for (Mode mode : {Mode::Read, Mode::Write, Mode::Append}) {
        EXPECT_FALSE(second.Open(PathOf("shared.bin"), mode));
    }
    // The refused Write did not truncate what the first instance wrote.
    EXPECT_EQ(ToHex(ReadAll(PathOf("shared.bin"))), "0102");
    // A failed Open closes what was open before it; so does disposal.
    EXPECT_FALSE(first.Open(PathOf("missing.bin"), Mode::Read));
    EXPECT_TRUE(second.Open(PathOf("shared.bin"), Mode::Read));
    second.Dispose();
    {
        // There is no Close in this block: the destructor runs with the file still open, and the
        // Open after the block succeeds only if that released the file.
        FileManager scoped;
        ASSERT_TRUE(scoped.Open(PathOf("shared.bin"), Mode::Append));
    }
    EXPECT_TRUE(second.Open(PathOf("shared.bin"), Mode::Append));
}

TEST_F(FileManagerTest, AFailedOpenTellsWhyAndASuccessfulOneClearsTheReason) {
    fs::create_directories(PathOf("folder.bin"));
    FileManager holder;
    // Stays open through the whole loop, so that the held.bin case finds the file taken.
    ASSERT_TRUE(holder.Open(PathOf("held.bin"), Mode::Write));
    struct Case {
        std::string path;
        Mode mode;
        std::errc reason;
    };
    const Case cases[] = {
        {PathOf("missing.bin"), Mode::Read, std::errc::no_such_file_or_directory},
        {PathOf("folder.bin"), Mode::Read, std::errc::is_a_directory},
        {PathOf("folder.bin"), Mode::Write, std::errc::is_a_directory},
        {PathOf("held.bin"), Mode::Read, std::errc::resource_unavailable_try_again},
        {PathOf("any.bin"), static_cast<Mode>(1), std::errc::invalid_argument},
        {"no-folder-part.bin", Mode::Write, std::errc::invalid_argument},
    };
    FileManager file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(file.Open(c.path, c.mode));
        // Error codes are equal only when value and category both match, and make_error_code gives
        // the generic category for an errc.
        EXPECT_EQ(file.OpenError(), std::make_error_code(c.reason));
        // A success between two failures means that no reason can be left over from the case
        // before.
        ASSERT_TRUE(file.Open(PathOf("fine.bin"), Mode::Write));
        EXPECT_FALSE(file.OpenError());
    }
}

TEST_F(FileManagerTest, PlainRecordsAreTheBinaryWriterForms) {
    struct Case {
        const char* name;
        std::function<void(FileManager&)> write;
        const char* hex;
    };
    // Numbers are little-endian: the int 0x01020304 becomes 04 03 02 01, and the short -2 (0xfffe)
    // becomes fe ff. A string is preceded by the count of its UTF-8 bytes, not its characters, so
    // one accented letter counts 2. WriteBytes puts a four-byte count in front, WriteOriginalBytes
    // none.
    const Case cases[] = {
        {"string abc", [](FileManager& f) { f.WriteString("abc"); }, "03616263"},
        {"empty string", [](FileManager& f) { f.WriteString(""); }, "00"},
        {"two-byte UTF-8", [](FileManager& f) { f.WriteString("\u00e9"); }, "02c3a9"},
        {"bytes", [](FileManager& f) { f.WriteBytes(FromHex("010203")); }, "03000000010203"},
        {"original bytes", [](FileManager& f) { f.WriteOriginalBytes(FromHex("010203")); },
         "010203"},
        {"byte", [](FileManager& f) { f.WriteByte(0xAB); }, "ab"},
        {"bool", [](FileManager& f) { f.WriteBool(true); }, "01"},
        {"short", [](FileManager& f) { f.WriteShort(-2); }, "feff"},
        {"int", [](FileManager& f) { f.WriteInt(0x01020304); }, "04030201"},
        {"long", [](FileManager& f) { f.WriteLong(-1); }, "ffffffffffffffff"},
        {"float", [](FileManager& f) { f.WriteFloat(1.0f); }, "0000803f"},
        {"double", [](FileManager& f) { f.WriteDouble(-2.0); }, "00000000000000c0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToHex(RecordBytes(false, c.write)), c.hex) << c.name;
    }
}

TEST_F(FileManagerTest, EncryptedRecordsHaveTheirSizesAndDifferEveryTime) {
    struct Case {
        const char* name;
        std::function<void(FileManager&)> write;
        std::size_t size;
        const char* prefix;  // the length or count in front
    };
    // An encrypted value is a 16-byte IV plus whole 16-byte blocks. With one block that is 32
    // bytes, or 44 characters of Base64 (0x2c), and 45 with the count byte. Padding takes at least
    // one byte, so 15 bytes fit one block but 16 need two: 48 bytes, 64 characters (0x40), 65 in
    // all. Byte records skip Base64 and have a four-byte length: 4 + 32 = 36. Original bytes are
    // not encrypted even here.
    const Case cases[] = {
        {"bool", [](FileManager& f) { f.WriteBool(true); }, 45, "2c"},
        {"short", [](FileManager& f) { f.WriteShort(1); }, 45, "2c"},
        {"int", [](FileManager& f) { f.WriteInt(3); }, 45, "2c"},
        {"long", [](FileManager& f) { f.WriteLong(3); }, 45, "2c"},
        {"float", [](FileManager& f) { f.WriteFloat(3.0f); }, 45, "2c"},
        {"double", [](FileManager& f) { f.WriteDouble(3.0); }, 45, "2c"},
        {"15-byte string", [](FileManager& f) { f.WriteString("fifteen bytes!!"); }, 45, "2c"},
        {"16-byte string", [](FileManager& f) { f.WriteString("sixteen bytes!!!"); }, 65, "40"},
        {"byte", [](FileManager& f) { f.WriteByte(9); }, 36, "20000000"},
        {"bytes", [](FileManager& f) { f.WriteBytes(FromHex("010203")); }, 36, "20000000"},
        {"original bytes", [](FileManager& f) { f.WriteOriginalBytes(FromHex("010203")); }, 3,
         "010203"},
    };
    for (const Case& c : cases) {
        const Bytes bytes = RecordBytes(true, c.write);
        EXPECT_EQ(bytes.size(), c.size) << c.name;
        // Only the front can be compared, since the encrypted part behind it changes with each
        // write.
        EXPECT_EQ(ToHex(bytes).substr(0, std::string(c.prefix).size()), c.prefix) << c.name;
    }

    FileManager file;
    ASSERT_TRUE(file.Open(PathOf("twice.bin"), Mode::Write, true));
    // The same int twice gives two different 45-byte records, so equal values cannot be recognised
    // in the file. Both halves begin with the count 2c; the difference lies in the text after it.
    file.WriteInt(3);
    file.WriteInt(3);
    file.Close();
    const Bytes bytes = ReadAll(PathOf("twice.bin"));
    ASSERT_EQ(bytes.size(), 90u);
    EXPECT_NE(Bytes(bytes.begin(), bytes.begin() + 45), Bytes(bytes.begin() + 45, bytes.end()));
    ASSERT_TRUE(file.Open(PathOf("twice.bin"), Mode::Read, true));
    EXPECT_EQ(file.ReadInt(), 3);
    EXPECT_EQ(file.ReadInt(), 3);
}

TEST_F(FileManagerTest, EveryRecordReadsBackAsWrittenPlainAndEncrypted) {
    for (bool encrypt : {false, true}) {
        SCOPED_TRACE(encrypt ? "encrypted" : "plain");
        FileManager file;
        ASSERT_TRUE(file.Open(PathOf("all.bin"), Mode::Write, encrypt));
        // A record carries no tag for its type, so the reads below must come in exactly the order
        // of these writes.
        file.WriteByte(0xFE);
        file.WriteBytes(FromHex("000102"));
        // An empty array is a record of its own and reads back as an empty value, which is
        // distinct from the nullopt of a record that cannot be decoded.
        file.WriteBytes(Bytes{});
        file.WriteBool(true);
        file.WriteString("stage \u00e9\u65e5");
        // Anything above 127 bytes needs a second count byte, which the shorter string above does
        // not reach.
        file.WriteString(std::string(300, 'z'));
        file.WriteShort(-12345);
        file.WriteInt(std::numeric_limits<std::int32_t>::min());
        file.WriteLong(std::numeric_limits<std::int64_t>::max());
        file.WriteFloat(-0.75f);
        file.WriteDouble(1e-300);
        file.Close();

        ASSERT_TRUE(file.Open(PathOf("all.bin"), Mode::Read, encrypt));
        EXPECT_EQ(file.ReadByte(), 0xFE);
        // Exactly the bytes written, encrypted or not (no padding tail).
        EXPECT_EQ(file.ReadBytes(), FromHex("000102"));
        EXPECT_EQ(file.ReadBytes(), Bytes{});
        EXPECT_TRUE(file.ReadBool());
        EXPECT_EQ(file.ReadString(), "stage \u00e9\u65e5");
        EXPECT_EQ(file.ReadString(), std::string(300, 'z'));
        EXPECT_EQ(file.ReadShort(), -12345);
        EXPECT_EQ(file.ReadInt(), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(file.ReadLong(), std::numeric_limits<std::int64_t>::max());
        // EXPECT_EQ asks for the identical number, so neither the plain nor the encrypted form may
        // round a floating-point value.
        EXPECT_EQ(file.ReadFloat(), -0.75f);
        EXPECT_EQ(file.ReadDouble(), 1e-300);
        EXPECT_THROW(file.ReadByte(), std::runtime_error);  // past the end
    }
}

TEST_F(FileManagerTest, DamagedRecordsFailLoudlyExceptEncryptedBytes) {
    FileManager file;
    ASSERT_TRUE(file.Open(PathOf("damaged.bin"), Mode::Write, true));
    // This record fills offsets 0 to 35: four bytes of length, 16 of IV and one block. The int
    // record follows, with its count at 36 and its first Base64 character at 37. The offsets
    // changed below depend on this order, and both length prefixes stay intact, so the damage
    // shows up in decoding.
    file.WriteBytes(FromHex("0102"));
    file.WriteInt(5);
    file.Close();
    Bytes bytes = ReadAll(PathOf("damaged.bin"));
    bytes[4 + 15] ^= 0x01;  // the IV's last byte: the padding of the bytes record goes wrong
    bytes[36 + 1] = '!';    // not Base64 any more
    PersistenceTest::WriteAll(PathOf("damaged.bin"), bytes);

    ::Engine::LogCapture capture;
    ASSERT_TRUE(file.Open(PathOf("damaged.bin"), Mode::Read, true));
    // Bytes that cannot be decrypted give nullopt and a single warning instead of an exception, so
    // a caller has to test the result. The typed read after it throws.
    EXPECT_EQ(file.ReadBytes(), std::nullopt);
    EXPECT_EQ(capture.Count(::Engine::LogLevel::Warning), 1);
    EXPECT_THROW(file.ReadInt(), std::runtime_error);

    // Writing in Read mode, reading in Write mode.
    EXPECT_THROW(file.WriteInt(1), std::runtime_error);
    ASSERT_TRUE(file.Open(PathOf("other.bin"), Mode::Write, true));
    EXPECT_THROW(file.ReadInt(), std::runtime_error);
}

TEST_F(FileManagerTest, ExistsAndDeleteActOnFilesAndFolders) {
    FileManager file;
    ASSERT_TRUE(file.Open(Dir() + "sub/inner/f.bin", Mode::Write));
    file.Close();
    // The trailing slash decides what is looked for: a folder with it, a file without it. An entry
    // of the other kind counts as absent.
    EXPECT_TRUE(FileManager::Exists(Dir() + "sub/inner/f.bin"));
    EXPECT_TRUE(FileManager::Exists(Dir() + "sub/inner/"));
    EXPECT_TRUE(FileManager::Exists(Dir() + "sub", ""));  // the folder form adds the '/'
    EXPECT_TRUE(FileManager::Exists(Dir() + "sub/inner", "f.bin"));
    EXPECT_FALSE(FileManager::Exists(Dir() + "sub/inner"));  // a folder is not a file
    EXPECT_FALSE(FileManager::Exists(Dir() + "sub/inner/f.bin/"));
    EXPECT_FALSE(FileManager::Exists(Dir() + "nothing.bin"));

    FileManager::Delete(Dir() + "sub/inner/f.bin");
    EXPECT_FALSE(FileManager::Exists(Dir() + "sub/inner/f.bin"));
    EXPECT_TRUE(FileManager::Exists(Dir() + "sub/inner/"));
    FileManager::Delete(Dir() + "nothing.bin");  // nothing to do

    ASSERT_TRUE(file.Open(Dir() + "sub/inner/g.bin", Mode::Write));
    file.Close();
    // After the last of the two slashes the name is empty, which selects the folder form. It
    // removes sub with inner and g.bin, while the parent folder stays.
    FileManager::Delete(Dir() + "sub//");  // the folder and all in it
    EXPECT_FALSE(fs::exists(Dir() + "sub"));
    EXPECT_TRUE(fs::exists(Dir()));

    FileManager::CreateDirectory(Dir() + "made/here");
    EXPECT_TRUE(FileManager::Exists(Dir() + "made/here/"));

    // Exists and Delete throw for a path without a folder part, whereas Open answers false and
    // keeps invalid_argument as its reason.
    EXPECT_THROW(FileManager::Exists("plain-name"), std::invalid_argument);
    EXPECT_THROW(FileManager::Delete("plain-name"), std::invalid_argument);
}

TEST_F(FileManagerTest, WholeTextFilesCarryOneByteOrderMark) {
    FileManager file;
    ASSERT_TRUE(file.Open(PathOf("log.txt"), Mode::Append));
    // By default a newline ends the text, and passing false leaves it out, hence "one\ntwo". The
    // mark EF BB BF is written at the start of the new file and not repeated by the second append.
    EXPECT_TRUE(file.WriteFile("one"));
    // WriteFile closes the record stream, yet a second call works without another Open, so it goes
    // by the path and mode kept from the last one.
    EXPECT_TRUE(file.WriteFile("two", false));
    EXPECT_EQ(ToHex(ReadAll(PathOf("log.txt"))),
              "efbbbf" + ToHex(PersistenceTest::AsBytes("one\ntwo")));
    // WriteFile closed the record stream.
    EXPECT_THROW(file.WriteInt(1), std::runtime_error);

    ASSERT_TRUE(file.Open(PathOf("log.txt"), Mode::Read));
    EXPECT_EQ(file.ReadFile(), "one\ntwo");

    ASSERT_TRUE(file.Open(PathOf("log.txt"), Mode::Write));
    // Write mode replaces the old text, and as the file starts empty again, the mark is written
    // anew.
    EXPECT_TRUE(file.WriteFile("new"));
    EXPECT_EQ(ToHex(ReadAll(PathOf("log.txt"))),
              "efbbbf" + ToHex(PersistenceTest::AsBytes("new\n")));

    // A file without the mark reads as it is.
    PersistenceTest::WriteAll(PathOf("plain.txt"), PersistenceTest::AsBytes("no mark"));
    ASSERT_TRUE(file.Open(PathOf("plain.txt"), Mode::Read));
    EXPECT_EQ(file.ReadFile(), "no mark");
}

TEST_F(FileManagerTest, WholeTextFileErrorsAreLogged) {
    FileManager file;
    {
        ::Engine::LogCapture capture;
        // This also creates t.txt, which the next two blocks open in Read mode, so the blocks must
        // stay in this order.
        ASSERT_TRUE(file.Open(PathOf("t.txt"), Mode::Write));
        EXPECT_EQ(file.ReadFile(), std::nullopt);
        EXPECT_TRUE(capture.Contains(::Engine::LogLevel::Error, "## read file error(A)."));
    }
    {
        ::Engine::LogCapture capture;
        ASSERT_TRUE(file.Open(PathOf("t.txt"), Mode::Read));
        EXPECT_FALSE(file.WriteFile("x"));
        EXPECT_TRUE(capture.Contains(::Engine::LogLevel::Error, "## write file error."));
    }
    {
        ::Engine::LogCapture capture;
        ASSERT_TRUE(file.Open(PathOf("t.txt"), Mode::Read));
        // On POSIX an open stream can still read a removed file; that ReadFile fails shows that it
        // opens the path again.
        fs::remove(PathOf("t.txt"));
        EXPECT_EQ(file.ReadFile(), std::nullopt);
        EXPECT_TRUE(capture.Contains(::Engine::LogLevel::Error, "## read file error(B)."));
    }
}

TEST_F(FileManagerTest, SizeAndSeekMoveThroughTheOpenFile) {
    FileManager file;
    ASSERT_TRUE(file.Open(PathOf("seek.bin"), Mode::Write));
    file.WriteOriginalBytes(FromHex("00010203040506070809"));
    // Counts what has been written so far, before any Close.
    EXPECT_EQ(file.Size(), 10);
    file.Close();

    ASSERT_TRUE(file.Open(PathOf("seek.bin"), Mode::Read));
    EXPECT_EQ(file.Size(), 10);
    // Seek counts from the current position, and each ReadByte moves on by one. From 0, +4 reaches
    // 4 and the read leaves 5; -3 goes back to 2 and the read leaves 3; +6 reaches 9, the last
    // byte, so the next read is past the end.
    file.Seek(4);
    EXPECT_EQ(file.ReadByte(), 4);
    file.Seek(-3);
    EXPECT_EQ(file.ReadByte(), 2);
    file.Seek(6);
    EXPECT_EQ(file.ReadByte(), 9);
    EXPECT_THROW(file.ReadByte(), std::runtime_error);
    // From position 10 this would land at -90, before the start of the file.
    EXPECT_THROW(file.Seek(-100), std::runtime_error);
    file.Close();
    EXPECT_THROW(file.Size(), std::runtime_error);
}

TEST_F(FileManagerTest, TheDataFolderIsTheEngines) {
    EXPECT_EQ(FileManager::GetPersistentDataPath(),
              Rt().GetApplication().PersistentDataPath().string());
    // Code that builds a path from this has to add the slash itself before the name.
    EXPECT_NE(FileManager::GetPersistentDataPath().back(), '/');
}

TEST(RecordCodecTest, CountsAreSevenBitVarints) {
    struct Case {
        std::size_t length;
        const char* prefix;
    };
    // Each byte holds seven bits, lowest first, with the top bit set while more follow. 300 is 2 *
    // 128 + 44, so it becomes 44 | 0x80 = ac, then 02. The lengths include the edges where the
    // count grows: 127 to 128 and 16383 to 16384.
    for (const Case& c : {Case{0, "00"}, Case{127, "7f"}, Case{128, "8001"}, Case{300, "ac02"},
                          Case{16383, "ff7f"}, Case{16384, "808001"}}) {
        RecordCodec::Bytes out;
        RecordCodec::WriteCountedText(out, std::string(c.length, 'q'));
        const std::string prefix = c.prefix;
        EXPECT_EQ(ToHex(out).substr(0, prefix.size()), prefix) << c.length;
        EXPECT_EQ(out.size(), prefix.size() / 2 + c.length) << c.length;
        RecordCodec::MemorySource source(out);
        EXPECT_EQ(RecordCodec::ReadCountedText(source), std::string(c.length, 'q'));
    }
}

TEST(RecordCodecTest, LengthsThatCannotBeRightAreRefusedBeforeAnyAllocation) {
    // Each would ask for up to 2 GB if taken at its word.
    for (const char* hex : {"ffffffff07", "ffffffff7f", "ffffffffff01", "80", "05616263"}) {
        const Bytes bytes = FromHex(hex);
        RecordCodec::MemorySource source(bytes);
        EXPECT_THROW(RecordCodec::ReadCountedText(source), std::runtime_error) << hex;
    }
    RecordCodec plain;
    // Here the length is a four-byte little-endian int: 2147483647 with one byte left, then -1,
    // then 4 with one byte left.
    for (const char* hex : {"ffffff7f00", "ffffffff", "0400000001"}) {
        const Bytes bytes = FromHex(hex);
        RecordCodec::MemorySource source(bytes);
        EXPECT_THROW(plain.ReadBytes(source), std::runtime_error) << hex;
    }
}
