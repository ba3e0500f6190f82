#pragma once
// The drawing of one frame as a list of draw commands in the renderer's own terms (no
// backend's types), kept until the next frame: the boundary between what the game draws
// and what shows it. A backend (DrawTarget) plays the list: SDL's renderer, the game's own
// canvas, a browser canvas.
//
// Every command carries a hash of everything that decides its pixels (texture and its
// revision, rects, colours, blending, vertices, clip) and its screen bounds. Comparing a
// frame's list with the last one gives the regions whose pixels can differ: commands that
// are new, gone or moved in the order. Only those regions are played again, so a frame in
// which nothing changed draws nothing, and a drag redraws the dragged picture's old and new
// place. A target that draws every frame whole (a GPU's) needs none of it: the list then
// compares nothing.
//
// A drawable whose key (everything that decides its pixels) is the same as last frame's
// takes its commands of the last frame as they were: the list keeps the last finished
// frame's commands, and replay() copies a span of them, hashes and all.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/draw/draw_types.h"
#include "platform/render/draw/kept_drawing.h"

namespace platform {

class DrawList;

// What plays a frame's list: draws its commands into the regions that changed (each
// cleared to the background first).
class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    virtual void draw(const DrawList& list, std::span<const DrawRect> regions) = 0;
    // Draws every frame whole: the list then compares nothing.
    virtual bool drawsWhole() const { return false; }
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
        DrawBlend blend = DrawBlend::Blend;
        bool hasSrc = false, hasClip = false;
        int flip = 0;  // kFlipX, kFlipY
        Texture* texture = nullptr;
        DrawColor color{255, 255, 255, 255};
        DrawRect src{0, 0, 0, 0};
        DrawRectF dst{0, 0, 0, 0};
        double angle = 0;
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        DrawRect clip{0, 0, 0, 0};
        DrawRect bounds{0, 0, 0, 0};
        std::uint64_t hash = 0;
        // The texture's revision when recorded. Copies: the hash of all but that revision,
        // and what of the canvas the texels changed since `changedSince` can touch.
        std::uint64_t revision = 0, sameButTexels = 0, changedSince = 0;
        DrawRect changed{0, 0, 0, 0};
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
    void begin(int w, int h, DrawColor background);
    bool recording() const { return recording_; }

    // `revision` tells a changed texture from the one drawn last frame. False when nothing
    // of it is on the canvas (nothing recorded).
    bool copy(Texture* texture, std::uint64_t revision, const DrawRect* src, int texW, int texH, const DrawRectF& dst,
              double angle, int flip, DrawColor tint, const DrawRect* clip);
    // The copy just recorded differs from its texture at `sinceRevision` only in `texels`:
    // if last frame drew that, only where those texels show is drawn again.
    void changedTexels(std::uint64_t sinceRevision, const DrawRect& texels);
    void geometry(Texture* texture, std::uint64_t revision, const DrawVertex* vertices, int vertexCount,
                  const int* indices, int indexCount, DrawBlend blend, const DrawRect* clip);
    void fill(const DrawRectF& rect, DrawColor color, DrawBlend blend, const DrawRect* clip);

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

    // Has `target` draw the regions that changed since the last finished frame (everything
    // when `full`, or when the target draws whole).
    void finish(DrawTarget& target, bool full);
    // Whether frames are compared (their commands hashed); off for a target that draws
    // every frame whole.
    void setCompares(bool on) { compares_ = on; }
    // The next frame is drawn whole (the target no longer holds the last one).
    void invalidate() { havePrevious_ = false; }
    // The target still holds the last finished frame (nothing invalidated it since).
    bool holdsLastFrame() const { return havePrevious_ && !recording_; }
    // Recordings begun so far.
    std::uint64_t recordings() const { return recordingId_; }
    // A frame in which nothing changed, left undrawn: the last frame stays the one kept,
    // and the statistics read nothing redrawn.
    void keepFrame() {
        stats_ = FrameStats{};
        stats_.commands = commands_.size();
    }
    const FrameStats& lastFrame() const { return stats_; }
    // Where the last finish() drew (empty when nothing changed).
    std::span<const DrawRect> lastRegions() const { return {regions_.data(), stats_.regions}; }

    // What a target plays.
    std::span<const Command> commands() const { return commands_; }
    const DrawVertex* vertices() const { return vertices_.data(); }
    const int* indices() const { return indices_.data(); }
    DrawColor background() const { return background_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    void push(Command& c, const DrawRect* clip);
    void appended(std::size_t from);
    void addDirty(const DrawRect& r);
    bool matchChangedTexels(const Command& c, std::uint32_t& lastOld, bool& any);

    bool recording_ = false;
    bool compares_ = true;
    int w_ = 0, h_ = 0;
    DrawColor background_{0, 0, 0, 255}, previousBackground_{0, 0, 0, 0};
    std::vector<Command> commands_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    // The last finished frame's recording, which drawables take their kept spans from.
    std::vector<Command> keptCommands_;
    std::vector<DrawVertex> keptVertices_;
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
    std::vector<DrawRect> previousBounds_;  // by order
    struct PreviousCopy {
        std::uint64_t sameButTexels, revision;
    };
    std::vector<PreviousCopy> previousChanges_;  // by order
    std::vector<std::uint32_t> sortedAt_;        // by order: its place in previous_
    std::vector<std::uint8_t> matched_;
    std::vector<DrawRect> dirty_;
    FrameStats stats_;
    std::vector<DrawRect> regions_;
};

}  // namespace platform
