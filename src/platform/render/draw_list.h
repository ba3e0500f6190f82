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
#include <span>
#include <vector>

#include <SDL.h>

#include "platform/render/kept_drawing.h"

namespace platform {

class DrawList {
public:
    enum class Kind : std::uint8_t { Copy, Geometry, Fill };
    struct Command {
        Kind kind = Kind::Fill;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool hasSrc = false, hasClip = false;
        bool wholeOnly = false;  // scaled or turned copies: redrawn whole, never cut by a region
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
        std::uint64_t textureRevision = 0;  // the texture's revision when recorded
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

    // `revision` tells a changed texture from the one drawn last frame.
    void copy(SDL_Texture* texture, std::uint64_t revision, const SDL_Rect* src, int texW, int texH, const SDL_FRect& dst,
              double angle, int flip, SDL_Color tint, const SDL_Rect* clip);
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
    // The next frame is drawn whole (the canvas no longer holds the last one).
    void invalidate() { havePrevious_ = false; }
    const FrameStats& lastFrame() const { return stats_; }

private:
    void push(Command& c, const SDL_Rect* clip);
    void appended(std::size_t from);
    void addDirty(const SDL_Rect& r);
    void execute(SDL_Renderer* renderer, const Command& c, const SDL_Rect& region) const;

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
    std::vector<std::uint8_t> matched_;
    std::vector<SDL_Rect> dirty_;
    FrameStats stats_;
};

}  // namespace platform
