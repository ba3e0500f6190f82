// Screenshots written on worker threads arrive whole and pixel-exact; a path that cannot be
// written fails at once, and the queue holds back a caller that outruns the workers.
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/pictures/png_writer.h"
#include "platform/storage/files.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

namespace rendertest {
namespace {

// A picture with every byte varying, alpha included, so a swapped channel or row shows.
SDL_Surface* pattern(int w, int h, int seed) {
    // Red carries the seed, so pictures with different seeds differ and files written under each
    // other's names are noticed. The caller owns the surface returned.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are found through the pitch because SDL may pad them beyond four bytes a pixel.
            Uint8* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            px[0] = static_cast<Uint8>(x + seed);
            px[1] = static_cast<Uint8>(y * 3);
            px[2] = static_cast<Uint8>(x ^ y);
            // Alpha stays between 56 and 255, so no pixel is fully transparent and every colour
            // still counts.
            px[3] = static_cast<Uint8>(255 - (x + y) % 200);
        }
    return s;
}

// Compares a surface with a file, row by row. The surface must already be RGBA32, as only the
// loaded picture is converted; a file that is missing or can't be decoded counts as different.
bool samePixels(const SDL_Surface* a, const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    SDL_Surface* b = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    bool same = b && b->w == a->w && b->h == a->h;
    // Only the width's worth of bytes is compared, since padding at a row's end may hold anything.
    for (int y = 0; same && y < a->h; ++y)
        same = std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                           static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) == 0;
    SDL_FreeSurface(b);
    return same;
}

TEST(PngWriter, QueuedPicturesAreWrittenPixelExactOnceFinished) {
    testsupport::TempDir dir;
    std::vector<SDL_Surface*> originals;
    {
        platform::PngWriter writer(3, 2);  // fewer slots than pictures: queue() must wait, not drop
        for (int i = 0; i < 7; ++i) {
            originals.push_back(pattern(97 + i, 61, i * 11));
            // The writer gets a copy and takes it over, so the test doesn't free it; the original
            // stays behind for the comparison.
            SDL_Surface* copy = SDL_ConvertSurfaceFormat(originals.back(), SDL_PIXELFORMAT_RGBA32, 0);
            std::string error;
            ASSERT_TRUE(writer.queue(copy, dir.file("shot" + std::to_string(i) + ".png"), &error)) << error;
        }
        // Both the error list and the files are complete only after this wait.
        writer.finish();
        EXPECT_TRUE(writer.takeErrors().empty());
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(samePixels(originals[i], dir.file("shot" + std::to_string(i) + ".png"))) << i;
    }
    std::string error;
    // The static call needs no writer or worker, is done when it returns, and leaves the surface
    // with the caller.
    ASSERT_TRUE(platform::PngWriter::write(originals[0], dir.file("now.png"), &error)) << error;
    EXPECT_TRUE(samePixels(originals[0], dir.file("now.png")));
    for (SDL_Surface* s : originals) SDL_FreeSurface(s);
}

// An unreadable file gives an empty vector, so two failed reads would compare equal. The test
// below therefore insists that each expected file has bytes.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
    auto bytes = platform::readFile(path);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// The file depends on the pixels alone: not on how many workers there are, nor on whether
// the picture came in the canvas's byte order or already converted.
TEST(PngWriter, FilesAreByteIdenticalWhateverTheWorkersAndTheByteOrder) {
    testsupport::TempDir dir;
    constexpr int kPictures = 6;
    std::vector<std::vector<std::uint8_t>> expected;
    for (int i = 0; i < kPictures; ++i) {
        SDL_Surface* s = pattern(120 + i * 7, 45 + i, i * 5);
        std::string error;
        ASSERT_TRUE(platform::PngWriter::write(s, dir.file("one" + std::to_string(i) + ".png"), &error)) << error;
        expected.push_back(bytesOf(dir.file("one" + std::to_string(i) + ".png")));
        ASSERT_FALSE(expected.back().empty());
        SDL_FreeSurface(s);
    }
    struct Case {
        int threads;
        Uint32 format;
    };
    for (const Case c : {Case{1, SDL_PIXELFORMAT_BGRA32}, Case{4, SDL_PIXELFORMAT_BGRA32}, Case{4, SDL_PIXELFORMAT_RGBA32}}) {
        // The thread count and format name keep each case's files apart, so a case can't pass on
        // files left by the one before.
        const std::string tag = std::to_string(c.threads) + SDL_GetPixelFormatName(c.format);
        {
            platform::PngWriter writer(c.threads, 2);
            for (int i = 0; i < kPictures; ++i) {
                SDL_Surface* s = pattern(120 + i * 7, 45 + i, i * 5);
                SDL_Surface* picture = SDL_ConvertSurfaceFormat(s, c.format, 0);
                SDL_FreeSurface(s);
                std::string error;
                ASSERT_TRUE(writer.queue(picture, dir.file(tag + "_" + std::to_string(i) + ".png"), &error)) << error;
            }
        }  // the writer's end waits for every picture
        for (int i = 0; i < kPictures; ++i)
            EXPECT_EQ(bytesOf(dir.file(tag + "_" + std::to_string(i) + ".png")), expected[static_cast<size_t>(i)])
                << tag << " picture " << i;
    }
}

// The folder is missing, so queue() itself must return false with the path in the reason, without
// waiting for a worker. It takes over the surface even then, while write() leaves it to be freed
// here.
TEST(PngWriter, AnUnwritablePathFailsAtOnceWithTheReason) {
    testsupport::TempDir dir;
    platform::PngWriter writer(1);
    std::string error;
    EXPECT_FALSE(writer.queue(pattern(8, 8, 0), dir.file("no/such/folder/a.png"), &error));
    EXPECT_NE(error.find("no/such/folder/a.png"), std::string::npos) << error;
    SDL_Surface* s = pattern(8, 8, 0);
    EXPECT_FALSE(platform::PngWriter::write(s, dir.file("no/such/folder/b.png"), &error));
    SDL_FreeSurface(s);
    // A picture from the writer's own supply goes back to it when its path fails.
    SDL_Surface* blank = writer.blankPicture(8, 8);
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(writer.queue(blank, dir.file("no/such/folder/c.png"), &error));
    EXPECT_NE(error.find("no/such/folder/c.png"), std::string::npos) << error;
}

TEST_F(RenderTest, AFailedQueuedScreenshotIsReportedAndLogged) {
    engine.step();
    testsupport::TempDir dir;
    // The capture has to exist before the call, as the failure must reach both the caller's string
    // and the log.
    platform::log::Capture logs;
    std::string error;
    EXPECT_FALSE(rs->queueScreenshot(dir.file("missing/folder/q.png"), &error));
    EXPECT_NE(error.find("missing/folder/q.png"), std::string::npos) << error;
    EXPECT_TRUE(logs.containsPart("screenshot failed: cannot write " + dir.file("missing/folder/q.png")));
}

TEST_F(RenderTest, QueuedScreenshotMatchesTheDrawnCanvas) {
    sprite("dot", "shape:circle", {0, 0, 0}, {3, 3}, Color{0.9f, 0.3f, 0.1f, 1});
    engine.step();
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(rs->queueScreenshot(dir.file("q.png"), &error)) << error;
    // Without this wait the file might still be in a worker's hands when it is read. Nothing is
    // changed or drawn afterwards, so the canvas read back is the one that was queued.
    rs->finishScreenshots();
    SDL_Surface* canvas = graphics().readPixels();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(samePixels(canvas, dir.file("q.png")));
    SDL_FreeSurface(canvas);
}

}  // namespace
}  // namespace rendertest
