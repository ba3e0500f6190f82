#pragma once
// The drawing of one frame as a list of SDL draw calls, kept until the next frame. Every
// call carries a hash of everything that decides its pixels (texture and its revision,
// rects, colours, blending, vertices, clip) and its screen bounds. Comparing a frame's list
// with the last one gives the regions whose pixels can differ: calls that are new, gone or
// moved in the order. Only those regions are cleared and drawn again, so a frame in which
// nothing changed draws nothing, and a drag redraws the dragged picture's old and new place.
// Whatever draws through Graphics takes part; nothing has to announce a change.
//
// A drawable whose key (everything that decides its pixels) is the same as last frame's
// takes its commands of the last frame as they were: the list keeps the last finished
// frame's commands, and replay() copies a span of them, hashes and all.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <SDL.h>

#include "platform/render/kept_drawing.h"
#include "platform/render/soft_pixels.h"

namespace platform {

class WorkerPool;

// The pixels of the textures draw commands name, for playback that draws them itself.
class TexelSource {
public:
    // False when the texture's pixels cannot be read here.
    virtual bool texels(SDL_Texture* texture, soft::PixelView& out) const = 0;

protected:
    ~TexelSource() = default;
};

class DrawList {
public:
    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    enum class Kind : std::uint8_t { Copy, Geometry, Fill };
    struct Command {
        Kind kind = Kind::Fill;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool hasSrc = false, hasClip = false;
        bool wholeOnly = false;  // scaled or turned copies: never cut by a region where SDL draws them
        int flip = 0;
        SDL_Texture* texture = nullptr;
        SDL_Color color{255, 255, 255, 255};
        SDL_Rect src{0, 0, 0, 0};
        SDL_FRect dst{0, 0, 0, 0};
        double angle = 0;
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        SDL_Rect clip{0, 0, 0, 0};
        SDL_Rect bounds{0, 0, 0, 0};
        std::uint64_t hash = 0;
        // The texture's revision when recorded. Copies: the hash of all but that revision,
        // and what of the canvas the texels changed since `changedSince` can touch.
        std::uint64_t revision = 0, sameButTexels = 0, changedSince = 0;
        SDL_Rect changed{0, 0, 0, 0};
        int texW = 0, texH = 0;
    };

    // Where the recording stands: a drawable's span runs from the mark before it drew.
    struct Mark {
        std::uint32_t command = 0, vertex = 0, index = 0;
    };

    // What the last finish() did, for benchmarks and tests.
    struct FrameStats {
        std::size_t commands = 0;
        std::size_t regions = 0;
        std::uint64_t pixels = 0;  // area redrawn (0: nothing changed)
        bool full = false;
    };

    // Starts a frame on a canvas of `w` x `h` cleared to `background`.
    void begin(int w, int h, SDL_Color background);
    bool recording() const { return recording_; }

    // `revision` tells a changed texture from the one drawn last frame. False when nothing
    // of it is on the canvas (nothing recorded).
    bool copy(SDL_Texture* texture, std::uint64_t revision, const SDL_Rect* src, int texW, int texH, const SDL_FRect& dst,
              double angle, int flip, SDL_Color tint, const SDL_Rect* clip);
    // The copy just recorded differs from its texture at `sinceRevision` only in `texels`:
    // if last frame drew that, only where those texels show is drawn again.
    void changedTexels(std::uint64_t sinceRevision, const SDL_Rect& texels);
    void geometry(SDL_Texture* texture, std::uint64_t revision, const SDL_Vertex* vertices, int vertexCount,
                  const int* indices, int indexCount, SDL_BlendMode blend, const SDL_Rect* clip);
    void fill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend, const SDL_Rect* clip);

    Mark mark() const;
    // The commands recorded since `from` become `kept`'s, to be taken again next frame.
    void keep(KeptDrawing& kept, std::uint64_t key, const Mark& from) const;
    // `kept` names a span of the last finished frame, which this frame may take again.
    bool hasKept(const KeptDrawing& kept) const;
    // `kept`'s commands, when they come from the last finished frame (else empty).
    std::span<const Command> keptCommands(const KeptDrawing& kept) const;
    // Appends `kept`'s commands of the last frame as they were; `kept` then names the copy.
    void replay(KeptDrawing& kept);
    // The commands recorded since `from` are the same as `kept`'s of the last frame.
    bool sameAsKept(const KeptDrawing& kept, const Mark& from) const;

    // Draws the regions that changed since the last finished frame (everything when `full`).
    void finish(SDL_Renderer* renderer, bool full);
    // Where the canvas's pixels lie in memory: fills and triangles are then drawn straight
    // into them, copies of textures whose pixels `textures` gives too; the rest through
    // `renderer`. Null: everything through the renderer.
    void drawInto(const soft::PixelView* canvas, const TexelSource* textures);
    // Threads that share out large redraws (null: the calling thread alone).
    void drawWith(WorkerPool* workers) { workers_ = workers; }
    // The next frame is drawn whole (the canvas no longer holds the last one).
    void invalidate() { havePrevious_ = false; }
    const FrameStats& lastFrame() const { return stats_; }
    // Where the last finish() drew (empty when nothing changed).
    std::span<const SDL_Rect> lastRegions() const { return {regions_.data(), stats_.regions}; }

private:
    void push(Command& c, const SDL_Rect* clip);
    void appended(std::size_t from);
    void addDirty(const SDL_Rect& r);
    struct SoftDraw {
        bool ok = false;  // our own rasteriser draws it
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        soft::PixelView texels;
    };
    void execute(SDL_Renderer* renderer, std::size_t command, const SDL_Rect& region);
    SoftDraw resolve(const Command& c) const;
    void executeSoft(const Command& c, const SoftDraw& d, const SDL_Rect& clip);
    void clearSoft(const SDL_Rect& r);  // to the background
    void drawSoftRegion(const SDL_Rect& r);
    void drawBanded();
    void flushRenderer(SDL_Renderer* renderer);
    bool drawnWhole(std::size_t command) const;
    bool matchChangedTexels(const Command& c, std::uint32_t& lastOld, bool& any);

    bool recording_ = false;
    int w_ = 0, h_ = 0;
    SDL_Color background_{0, 0, 0, 255}, previousBackground_{0, 0, 0, 0};
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // The last finished frame's recording, which drawables take their kept spans from.
    std::vector<Command> keptCommands_;
    std::vector<SDL_Vertex> keptVertices_;
    std::vector<int> keptIndices_;
    std::uint64_t recordingId_ = 1, keptId_ = 0;
    // Every command so far is the one at the same place last frame: if the frame ends so,
    // nothing changed and the comparison is skipped.
    bool sameSoFar_ = false;

    struct Seen {
        std::uint64_t hash;
        std::uint32_t index;
    };
    bool havePrevious_ = false;
    std::vector<Seen> previous_;          // last frame's calls sorted by hash, then order
    std::vector<SDL_Rect> previousBounds_;  // by order
    struct PreviousCopy {
        std::uint64_t sameButTexels, revision;
    };
    std::vector<PreviousCopy> previousChanges_;  // by order
    std::vector<std::uint32_t> sortedAt_;        // by order: its place in previous_
    std::vector<std::uint8_t> matched_;
    std::vector<SDL_Rect> dirty_;
    FrameStats stats_;

    soft::PixelView canvas_;
    bool soft_ = false;
    const TexelSource* textures_ = nullptr;
    bool rendererPending_ = false;  // the renderer may hold draws not yet on the canvas
    std::vector<SoftDraw> softs_;    // by command, this frame
    std::vector<SDL_Rect> regions_, bands_;
    WorkerPool* workers_ = nullptr;  // for large redraws
};

}  // namespace platform
