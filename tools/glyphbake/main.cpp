// Bakes the game's glyph atlas from the system's DejaVu fonts:
//   glassfall_glyphbake <font folder> <atlas file>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "GlyphBaker.h"
#include "engine/text/GlyphAtlasWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glassfall_glyphbake <font folder> <atlas file>\n");
        return 2;
    }
    const std::filesystem::path output = argv[2];
    std::string error;
    const auto atlas = GlyphBake::Bake(argv[1], GlyphBake::FacesToBake(), error);
    // The writer runs only if the bake succeeded, so `error` still holds the message of whichever
    // step failed and one check covers both.
    const auto bytes = atlas ? Engine::GlyphAtlasWriter::Write(*atlas, error) : std::nullopt;
    if (!bytes) {
        std::fprintf(stderr, "glassfall_glyphbake: %s\n", error.c_str());
        return 1;
    }
    // A failure here needs no report of its own: a bare file name has no parent folder to make,
    // and a folder that is really absent makes the write below fail.
    std::error_code ignored;
    std::filesystem::create_directories(output.parent_path(), ignored);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
    // Closing flushes the buffer, so the check after it also catches errors that appear only then,
    // such as a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "glassfall_glyphbake: cannot write %s\n", output.string().c_str());
        std::filesystem::remove(output, ignored);
        return 1;
    }
    std::printf("glassfall_glyphbake: %s, %dx%d, %zu bytes\n", output.string().c_str(),
                atlas->width, atlas->height, bytes->size());
    return 0;
}
