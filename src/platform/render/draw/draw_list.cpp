/*
 * Records a frame's draw calls as hashed commands, compares them with the last drawn frame and
 * hands the target the regions that may differ. A frame runs from begin() through copy(),
 * geometry(), fill() and replay() to finish(); the first three go through push(), which clips,
 * hashes and stores. Two records of the last frame serve different ends: the kept arrays feed
 * replay() and the in-order check behind sameSoFar_, while previous_ and its companion arrays let
 * finish() match commands by hash wherever they moved. addDirty() gathers the differences into a
 * few rectangles that do not overlap.
 */
#include "platform/render/draw/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/render/draw/draw_hash.h"

namespace platform {

namespace {

using Hasher = DrawHasher;  // every field that reaches the target goes in

bool empty(const DrawRect& r) { return r.w <= 0 || r.h <= 0; }

// Rectangles that lie apart give a width or height of 0, not a negative one, so the result can go
// straight to empty().
DrawRect intersect(const DrawRect& a, const DrawRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An empty rectangle would still stretch the result towards its position, so addDirty() turns
// empty ones away before uniting.
DrawRect unite(const DrawRect& a, const DrawRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Sharing an edge is not overlapping: x 0..10 and x 10..20 meet in a width of 0 and stay two
// regions.
bool overlaps(const DrawRect& a, const DrawRect& b) { return !empty(intersect(a, b)); }

// Widened before multiplying, since the product of two int sides can exceed int. Sides must not be
// negative.
std::uint64_t area(const DrawRect& r) { return static_cast<std::uint64_t>(r.w) * static_cast<std::uint64_t>(r.h); }

// Whole pixels around a float box, with a pixel to spare for the renderer's rounding.
// Coordinates are held to a range whose rects still add up in int (NaN: nothing).
DrawRect boundsOf(float x0, float y0, float x1, float y1) {
    // At 2^28 either way a width is at most 2^29 plus the margins, which fits an int. An x range
    // of 10.2..20.5 becomes 9..22, a width of 13.
    constexpr float kLimit = 1 << 28;
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return {0, 0, 0, 0};
    x0 = std::clamp(x0, -kLimit, kLimit), x1 = std::clamp(x1, -kLimit, kLimit);
    y0 = std::clamp(y0, -kLimit, kLimit), y1 = std::clamp(y1, -kLimit, kLimit);
    int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// The most rectangles addDirty() leaves in dirty_; beyond it, regions are joined at the price of
// redrawing some unchanged pixels.
constexpr std::size_t kMaxRegions = 12;

}  // namespace

DrawList::DrawList() = default;
DrawList::~DrawList() = default;

// A new canvas size makes the next finish() draw everything, because the old bounds and pixels
// belong to another canvas. The kept commands survive the change, so what replay() may take does
// not depend on havePrevious_.
void DrawList::begin(int w, int h, DrawColor background) {
    if (w != w_ || h != h_) havePrevious_ = false;
    w_ = w;
    h_ = h;
    background_ = background;
    // When begin() is called again before finish(), the unfinished commands are dropped and the
    // kept frame must stay as it is. Swapping then would put a partial recording in its place.
    if (!recording_) {
        // The finished frame stays, for the drawables that draw the same again.
        commands_.swap(keptCommands_);
        vertices_.swap(keptVertices_);
        indices_.swap(keptIndices_);
        // Spans stored by keep() carry the id of their recording, so this assignment is what makes
        // the finished frame's spans pass hasKept().
        keptId_ = recordingId_;
    }
    // A clear in the middle of a frame also drops the spans kept so far.
    ++recordingId_;
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    // True for an empty recording; appended() can only turn it false, and it stays so until the
    // next begin().
    sameSoFar_ = true;
    recording_ = true;
}

DrawList::Mark DrawList::mark() const {
    return {static_cast<std::uint32_t>(commands_.size()), static_cast<std::uint32_t>(vertices_.size()),
            static_cast<std::uint32_t>(indices_.size())};
}

// Stores offsets and counts, not pointers, so the span stays meaningful when begin() swaps the
// arrays. It becomes replayable once the recording has been finished and the next one begun.
void DrawList::keep(KeptDrawing& kept, std::uint64_t key, const Mark& from) const {
    kept.key = key;
    kept.recording = recordingId_;
    kept.firstCommand = from.command;
    kept.commands = static_cast<std::uint32_t>(commands_.size()) - from.command;
    kept.firstVertex = from.vertex;
    kept.vertices = static_cast<std::uint32_t>(vertices_.size()) - from.vertex;
    kept.firstIndex = from.index;
    kept.indices = static_cast<std::uint32_t>(indices_.size()) - from.index;
}

// The id ties the span to the one recording held in the kept arrays; a span from an older frame,
// or from the frame now being recorded, fails. The sums are made in size_t so that two 32-bit
// values cannot wrap past the range check.
bool DrawList::hasKept(const KeptDrawing& kept) const {
    return recording_ && kept.recording != 0 && kept.recording == keptId_ &&
           std::size_t{kept.firstCommand} + kept.commands <= keptCommands_.size() &&
           std::size_t{kept.firstVertex} + kept.vertices <= keptVertices_.size() &&
           std::size_t{kept.firstIndex} + kept.indices <= keptIndices_.size();
}

// The view points into keptCommands_, so it must not be used after the next begin().
std::span<const DrawList::Command> DrawList::keptCommands(const KeptDrawing& kept) const {
    if (!hasKept(kept)) return {};
    return {keptCommands_.data() + kept.firstCommand, kept.commands};
}

void DrawList::replay(KeptDrawing& kept) {
    if (!hasKept(kept)) return;
    const Mark at = mark();
    commands_.insert(commands_.end(), keptCommands_.begin() + kept.firstCommand,
                     keptCommands_.begin() + kept.firstCommand + kept.commands);
    vertices_.insert(vertices_.end(), keptVertices_.begin() + kept.firstVertex,
                     keptVertices_.begin() + kept.firstVertex + kept.vertices);
    indices_.insert(indices_.end(), keptIndices_.begin() + kept.firstIndex,
                    keptIndices_.begin() + kept.firstIndex + kept.indices);
    // The copied commands still point at their old places in the kept arrays, so their offsets are
    // moved by the distance the span moved. With kept.firstVertex 100 and at.vertex 40, a command
    // at 108 goes to 48. Hashes cover vertex contents and not offsets, so they stay valid.
    for (std::size_t i = at.command; i < commands_.size(); ++i) {
        Command& c = commands_[i];
        if (c.vertexCount > 0) c.firstVertex = c.firstVertex - kept.firstVertex + at.vertex;
        if (c.indexCount > 0) c.firstIndex = c.firstIndex - kept.firstIndex + at.index;
    }
    // In its old place the span is the same as last frame by itself.
    if (kept.firstCommand != at.command) appended(at.command);
    // Must come last, because the steps above read the old offsets that this overwrites. The span
    // now belongs to the current recording, ready for the next frame.
    keep(kept, kept.key, at);
}

// Compares the stored hashes one by one, in order. The hasKept() test is needed besides the count,
// since an invalid span also reads as empty and would match a drawable that recorded nothing.
bool DrawList::sameAsKept(const KeptDrawing& kept, const Mark& from) const {
    std::span<const Command> old = keptCommands(kept);
    if (!hasKept(kept) || commands_.size() - from.command != old.size()) return false;
    for (std::size_t i = 0; i < old.size(); ++i)
        if (commands_[from.command + i].hash != old[i].hash) return false;
    return true;
}

// Checks commands from `from` onwards against those at the same positions in the kept frame.
// Positions matter: one extra command early on shifts the rest and normally ends the match,
// leaving finish() to compare by hash.
void DrawList::appended(std::size_t from) {
    for (std::size_t i = from; sameSoFar_ && i < commands_.size(); ++i)
        sameSoFar_ = i < keptCommands_.size() && keptCommands_[i].hash == commands_[i].hash;
}

// The caller sets the unclipped bounds and, for geometry, has already stored the vertices and
// indices, because they are hashed from the arrays here. A command whose clipped bounds are empty
// is not stored, so callers detect that from the list.
void DrawList::push(Command& c, const DrawRect* clip) {
    DrawRect canvas{0, 0, w_, h_};
    c.hasClip = clip != nullptr;
    if (clip) c.clip = *clip;
    c.bounds = intersect(c.bounds, c.hasClip ? intersect(canvas, c.clip) : canvas);
    if (empty(c.bounds)) return;  // nothing of it on the canvas
    if (!compares_) {
        commands_.push_back(c);
        return;
    }
    Hasher hs;
    // Each small field gets its own bits of one word: kind from bit 0, blend from 8, hasSrc at 48,
    // flip from 52 and hasClip at 60. A change in one therefore cannot be mistaken for a change in
    // another.
    hs.word(hs.h, static_cast<std::uint64_t>(c.kind) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.blend)) << 8 |
                      static_cast<std::uint64_t>(c.hasSrc) << 48 | static_cast<std::uint64_t>(c.flip & 3) << 52 |
                      static_cast<std::uint64_t>(c.hasClip) << 60);
    hs.add(c.texture);
    hs.add(c.color);
    hs.add(c.src);
    hs.add(c.dst);
    hs.add(c.angle);
    if (c.hasClip) hs.add(c.clip);
    hs.add(c.bounds);
    // Taken just before the revision goes in, so two copies that differ only in their texture's
    // revision share this value. matchChangedTexels() relies on that order.
    c.sameButTexels = hs.value();
    hs.add(c.revision);  // the texture's pixels
    if (c.vertexCount > 0) hs.bytes(&vertices_[c.firstVertex], sizeof(DrawVertex) * c.vertexCount);
    if (c.indexCount > 0) hs.bytes(&indices_[c.firstIndex], sizeof(int) * c.indexCount);
    c.hash = hs.value();
    commands_.push_back(c);
    appended(commands_.size() - 1);
}

bool DrawList::copy(Texture* texture, std::uint64_t revision, const DrawRect* src, int texW, int texH,
                    const DrawRectF& dst, double angle, int flip, DrawColor tint, const DrawRect* clip) {
    const std::size_t before = commands_.size();
    Command c;
    c.revision = revision;
    c.texW = texW;
    c.texH = texH;
    c.kind = Kind::Copy;
    c.texture = texture;
    c.hasSrc = src != nullptr;
    if (src) c.src = *src;
    c.dst = dst;
    c.angle = angle;
    c.flip = flip;
    c.color = tint;
    if (angle == 0) {
        c.bounds = boundsOf(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
    } else {
        // A turned rectangle stays within the circle through its corners, whatever the angle. For
        // a 30 x 40 dst the radius is 25, so the bounds reach 25 pixels from the centre each way,
        // plus the margin.
        float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
        float r = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
        c.bounds = boundsOf(cx - r, cy - r, cx + r, cy + r);
    }
    push(c, clip);
    return commands_.size() > before;
}

// Acts on the last command in the list, so it has to follow a copy() that returned true. On the
// early returns before changedSince is set, the copy counts as wholly changed if its hash is not
// found.
void DrawList::changedTexels(std::uint64_t sinceRevision, const DrawRect& texels) {
    if (commands_.empty() || sinceRevision == 0) return;
    Command& c = commands_.back();
    if (c.kind != Kind::Copy) return;
    const DrawRect src = c.hasSrc ? c.src : DrawRect{0, 0, c.texW, c.texH};
    if (src.w <= 0 || src.h <= 0 || !(c.dst.w > 0) || !(c.dst.h > 0)) return;
    // Set before the visibility test on purpose: when the changed texels lie outside src, the copy
    // can still match last frame's, with an empty area to redraw.
    c.changedSince = sinceRevision;
    c.changed = DrawRect{0, 0, 0, 0};
    const DrawRect part = intersect(texels, src);
    if (empty(part)) return;  // nothing of it shows
    float u0 = static_cast<float>(part.x - src.x), u1 = u0 + static_cast<float>(part.w);
    float v0 = static_cast<float>(part.y - src.y), v1 = v0 + static_cast<float>(part.h);
    // A flip mirrors the span within src: with a src width of 100, texels 10..30 show at 70..90.
    // The ends swap so that u0 stays the smaller.
    if (c.flip & kFlipX) std::tie(u0, u1) = std::pair(static_cast<float>(src.w) - u1, static_cast<float>(src.w) - u0);
    if (c.flip & kFlipY) std::tie(v0, v1) = std::pair(static_cast<float>(src.h) - v1, static_cast<float>(src.h) - v0);
    const float sx = c.dst.w / static_cast<float>(src.w), sy = c.dst.h / static_cast<float>(src.h);
    // A canvas pixel blends the two texels about its sample: a texel and a pixel to spare.
    const float mx = std::ceil(sx) + 1, my = std::ceil(sy) + 1;
    // The margin grows with the scale: at 2 canvas pixels a texel it is 3 pixels on each side.
    float x0 = c.dst.x + u0 * sx - mx, y0 = c.dst.y + v0 * sy - my, x1 = c.dst.x + u1 * sx + mx,
          y1 = c.dst.y + v1 * sy + my;
    if (c.angle != 0) {
        // The box's corners turned clockwise (y down) about dst's centre.
        const float cx = c.dst.x + c.dst.w * 0.5f, cy = c.dst.y + c.dst.h * 0.5f;
        const double a = c.angle * 3.14159265358979 / 180.0;
        const float cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
        float lx = 0, ly = 0, hx = 0, hy = 0;
        bool first = true;
        for (float px : {x0, x1})
            for (float py : {y0, y1}) {
                const float dx = px - cx, dy = py - cy;
                const float tx = cx + dx * cs - dy * sn, ty = cy + dx * sn + dy * cs;
                lx = first ? tx : std::min(lx, tx), hx = first ? tx : std::max(hx, tx);
                ly = first ? ty : std::min(ly, ty), hy = first ? ty : std::max(hy, ty);
                first = false;
            }
        x0 = lx - 1, y0 = ly - 1, x1 = hx + 1, y1 = hy + 1;
    }
    c.changed = intersect(boundsOf(x0, y0, x1, y1), c.bounds);
}

void DrawList::geometry(Texture* texture, std::uint64_t revision, const DrawVertex* vertices, int vertexCount,
                        const int* indices, int indexCount, DrawBlend blend, const DrawRect* clip) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Command c;
    c.kind = Kind::Geometry;
    c.texture = texture;
    c.blend = blend;
    c.revision = revision;
    c.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    c.vertexCount = static_cast<std::uint32_t>(vertexCount);
    c.firstIndex = static_cast<std::uint32_t>(indices_.size());
    c.indexCount = static_cast<std::uint32_t>(indexCount);
    // Stored before push(), which hashes them from these arrays. Index values are kept as given,
    // counting from the command's own first vertex, which is why replay() can move the vertices
    // without touching them.
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].position.x);
        x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        y1 = std::max(y1, vertices[i].position.y);
    }
    c.bounds = boundsOf(x0, y0, x1, y1);
    push(c, clip);
    if (commands_.empty() || commands_.back().firstVertex != c.firstVertex) {
        vertices_.resize(c.firstVertex);  // off the canvas: keep nothing
        indices_.resize(c.firstIndex);
    }
}

void DrawList::fill(const DrawRectF& rect, DrawColor color, DrawBlend blend, const DrawRect* clip) {
    Command c;
    c.kind = Kind::Fill;
    c.dst = rect;
    c.color = color;
    c.blend = blend;
    c.bounds = boundsOf(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
    push(c, clip);
}

// Keeps the rectangles in dirty_ free of overlap, so no pixel is redrawn or counted twice.
void DrawList::addDirty(const DrawRect& r) {
    if (empty(r)) return;
    DrawRect grown = r;
    // Fold into any region it touches, until it stands alone.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < dirty_.size(); ++i) {
            if (!overlaps(dirty_[i], grown)) continue;
            grown = unite(dirty_[i], grown);
            dirty_[i] = dirty_.back();
            dirty_.pop_back();
            merged = true;
            break;
        }
    }
    dirty_.push_back(grown);
    if (dirty_.size() > kMaxRegions) {
        // Too many pieces: the two whose union wastes least become one.
        std::size_t bi = 0, bj = 1;
        std::uint64_t best = UINT64_MAX;
        for (std::size_t i = 0; i < dirty_.size(); ++i)
            for (std::size_t j = i + 1; j < dirty_.size(); ++j) {
                // Cannot go below zero, since the rectangles do not overlap. Two 10 x 10 squares
                // with a gap of 10 between them unite to 30 x 10, a waste of 300 - 200 = 100.
                std::uint64_t waste = area(unite(dirty_[i], dirty_[j])) - area(dirty_[i]) - area(dirty_[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        DrawRect u = unite(dirty_[bi], dirty_[bj]);
        // The higher index goes first: bi is below bj, so filling bj's place from the back leaves
        // bi's entry where it was. Two rectangles leave and one returns, so the call below ends at
        // or under the limit.
        dirty_[bj] = dirty_.back();
        dirty_.pop_back();
        dirty_[bi] = dirty_.back();
        dirty_.pop_back();
        addDirty(u);
    }
}

// A copy that differs from one of last frame only by texels changed since that one's
// revision redraws just where those texels show.
bool DrawList::matchChangedTexels(const Command& c, std::uint32_t& lastOld, bool& any) {
    for (std::size_t j = 0; j < previousChanges_.size(); ++j) {
        const PreviousCopy& p = previousChanges_[j];
        const std::size_t k = sortedAt_[j];
        if (matched_[k] || p.sameButTexels != c.sameButTexels || p.revision != c.changedSince) continue;
        matched_[k] = 1;
        if (any && j < lastOld) {
            addDirty(c.bounds);
        } else {
            lastOld = static_cast<std::uint32_t>(j);
            any = true;
            addDirty(c.changed);
        }
        return true;
    }
    return false;
}

void DrawList::finish(DrawTarget& target, bool full) {
    recording_ = false;
    dirty_.clear();
    const DrawRect canvas{0, 0, w_, h_};
    full = full || target.drawsWhole() || !havePrevious_ || !(background_ == previousBackground_);
    // The target is not called and previous_ is left alone, as it already describes these same
    // commands. The zero region count also makes lastRegions() empty.
    if (!full && sameSoFar_ && commands_.size() == keptCommands_.size()) {
        // The same calls as last frame, in the same order: nothing to draw, nothing to compare.
        stats_ = FrameStats{};
        stats_.commands = commands_.size();
        return;
    }
    if (full) {
        dirty_.push_back(canvas);
    } else {
        // Each old command can be matched once, so if a frame draws the same thing twice where the
        // last drew it once, the second counts as new.
        matched_.assign(previous_.size(), 0);
        std::uint32_t lastOld = 0;
        bool any = false;
        // lastOld is the highest old position matched so far. With A B C last frame and B A C now,
        // B sets it to 1, A at 0 falls behind and has its bounds redrawn, and C at 2 is in order.
        for (const Command& c : commands_) {
            auto it = std::lower_bound(previous_.begin(), previous_.end(), c.hash,
                                       [](const Seen& s, std::uint64_t h) { return s.hash < h; });
            bool found = false;
            for (; it != previous_.end() && it->hash == c.hash; ++it) {
                std::size_t k = static_cast<std::size_t>(it - previous_.begin());
                if (matched_[k]) continue;
                matched_[k] = 1;
                found = true;
                // A call drawn before one it used to follow may now cover it differently.
                if (any && it->index < lastOld) addDirty(c.bounds);
                else lastOld = it->index, any = true;
                break;
            }
            if (!found && c.changedSince != 0) found = matchChangedTexels(c, lastOld, any);
            if (!found) addDirty(c.bounds);
        }
        // Old commands left unmatched are gone from this frame, so the places they covered need
        // redrawing.
        for (std::size_t k = 0; k < previous_.size(); ++k)
            if (!matched_[k]) addDirty(previousBounds_[previous_[k].index]);
    }

    stats_ = FrameStats{};
    stats_.commands = commands_.size();
    stats_.full = full;
    regions_.clear();
    for (const DrawRect& region : dirty_) {
        DrawRect r = intersect(region, canvas);
        if (empty(r)) continue;
        regions_.push_back(r);
        stats_.pixels += area(r);
    }
    stats_.regions = regions_.size();
    target.draw(*this, regions_);
    if (target.drawsWhole()) return;  // nothing to compare the next frame with

    // This frame becomes the one the next is compared with.
    previous_.resize(commands_.size());
    previousBounds_.resize(commands_.size());
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        previous_[i] = Seen{commands_[i].hash, static_cast<std::uint32_t>(i)};
        previousBounds_[i] = commands_[i].bounds;
    }
    // Equal hashes are ordered by position, so repeated commands are matched in the order they
    // were drawn and do not look reordered.
    std::sort(previous_.begin(), previous_.end(),
              [](const Seen& a, const Seen& b) { return a.hash != b.hash ? a.hash < b.hash : a.index < b.index; });
    previousChanges_.resize(commands_.size());
    sortedAt_.resize(commands_.size());
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        previousChanges_[i] = PreviousCopy{c.kind == Kind::Copy ? c.sameButTexels : 0, c.revision};
        // The inverse of the sort: hashes 30, 10, 20 in drawing order sort to positions 1, 2, 0,
        // which gives sortedAt_ the values 2, 0, 1.
        sortedAt_[previous_[i].index] = static_cast<std::uint32_t>(i);
    }
    previousBackground_ = background_;
    havePrevious_ = true;
}

}  // namespace platform
