// Feeds arbitrary bytes to the record codec. The first byte picks the codec (bit 0: encrypted
// under the build's key) and the record type (the rest, of ten); the codec then reads records of
// that type until the bytes run out or one is refused, as a record file is read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "QuietRuntime.h"
#include "persistence/Crypt.h"
#include "persistence/RecordCodec.h"

using Quill::Tarn::Engine::Crypt;
using Quill::Tarn::Engine::RecordCodec;

namespace {

void ReadOne(RecordCodec& codec, RecordCodec::Source& source, int type) {
    switch (type) {
        case 0:
            (void)codec.ReadByte(source);
            break;
        case 1:
            (void)codec.ReadBytes(source);
            break;
        case 2:
            (void)codec.ReadBool(source);
            break;
        case 3:
            (void)codec.ReadString(source);
            break;
        case 4:
            (void)codec.ReadShort(source);
            break;
        case 5:
            (void)codec.ReadInt(source);
            break;
        case 6:
            (void)codec.ReadLong(source);
            break;
        case 7:
            (void)codec.ReadFloat(source);
            break;
        case 8:
            (void)codec.ReadDouble(source);
            break;
        default:
            (void)RecordCodec::ReadCountedText(source);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Fuzz::UseQuietRuntime();
    static Crypt crypt(Crypt::DefaultSecretKey);
    RecordCodec codec((data[0] & 1) != 0 ? &crypt : nullptr);
    const int type = (data[0] >> 1) % 10;
    RecordCodec::MemorySource source(std::span(data + 1, size - 1));
    try {
        while (source.Remaining() > 0) {
            const std::uint64_t before = source.Remaining();
            ReadOne(codec, source, type);
            if (source.Remaining() >= before) {
                __builtin_trap();  // a read that took nothing would loop for ever
            }
        }
    } catch (const std::runtime_error&) {
        // A short source, an impossible length or a record that does not decrypt: documented.
    }
    return 0;
}
