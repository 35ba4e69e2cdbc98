/*
 * Renders a transition from one clip to the other as numbered BMP files, with an optional contact
 * sheet. runRender loads the clips, checks the region, loads the plug-in and allocates the buffers
 * before it makes the output folder, so a failure up to that point leaves the disk untouched.
 * FrameRenderer then fills one reused frame for each step, either in a single call or as two
 * fields woven together, and each frame is written and placed on the sheet before the next
 * overwrites it.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "commands.h"
#include "effect_call.h"
#include "files/file_path.h"
#include "interrupts.h"
#include "made_folder.h"
#include "tools/imaging/bmp_file.h"
#include "tools/imaging/contact_sheet.h"
#include "tools/imaging/fields.h"
#include "tools/imaging/picture_size.h"
#include "tools/imaging/sample_pictures.h"

namespace vfxhost {
namespace {

using pebblize::Field;
using pebblize::Picture;
using pebblize::ToolError;

// Up to this many frames get a line each on out; longer runs show a single counter on err that
// rewrites itself.
constexpr int32_t kFramesShownOneByOne = 25;

std::string sizeText(const Picture& picture) { return std::to_string(picture.width) + "x" + std::to_string(picture.height); }

// Both fields of both clips, split once for the whole run, and a field of output
// for each.
struct ClipFields {
    // The output fields start as copies of Va's only to get the right size; renderField refills
    // them before each use. Index 0 is the even field and 1 the odd one, in all three arrays.
    ClipFields(const Picture& clipA, const Picture& clipB)
        : va{splitField(clipA, Field::Even), splitField(clipA, Field::Odd)},
          vb{splitField(clipB, Field::Even), splitField(clipB, Field::Odd)}, out{va[0], va[1]} {}
    Picture va[2], vb[2], out[2];
};

// Holds references to the plug-in and both clips, so they must outlive it; runRender declares them
// earlier for that reason to hold.
class FrameRenderer {
public:
    // Everything a frame needs is allocated here, before any file is written.
    FrameRenderer(const PluginLibrary& plugin, const Picture& va, const Picture& vb, const Region& region,
                  FieldOrder order)
        : plugin_(plugin), va_(va), vb_(vb), region_(region), order_(order) {
        // Stays empty for whole frames. renderField uses it without a test, which holds because
        // render returns before the fields when the order is None.
        if (order != FieldOrder::None) fields_.emplace(va, vb);
    }

    // The output starts as Va, as a compositing host's would: only the region is
    // the effect's. An interlaced frame renders its first field at progress and its
    // second at laterProgress.
    void render(float progress, float laterProgress, Picture& frame) {
        frame.bytes = va_.bytes;  // same size: no allocation
        if (order_ == FieldOrder::None) {
            applyEffect(plugin_, frame, va_, vb_, progress, region_, 0);
            return;
        }
        const Field first = order_ == FieldOrder::EvenFirst ? Field::Even : Field::Odd;
        const Field second = first == Field::Even ? Field::Odd : Field::Even;
        renderField(frame, first, progress);
        renderField(frame, second, laterProgress);
    }

private:
    // Renders the region's rows of one field in that field's own buffers, then weaves the field
    // into the frame. The region's columns carry over unchanged, while its rows are translated to
    // rows of the field.
    void renderField(Picture& frame, Field field, float progress) {
        const int index = field == Field::Even ? 0 : 1;
        const pebblize::FieldRows rows = pebblize::fieldRowsOf(region_.top, region_.height, field);
        // A region one row high has rows in one field only; the other field's rows in the frame
        // then stay as Va's, which render copied in.
        if (rows.count <= 0) return;
        Picture& out = fields_->out[index];
        // The buffer still holds the previous frame's result, so it must start again from Va's
        // field to keep the rows and columns outside the region right.
        out.bytes = fields_->va[index].bytes;
        applyEffect(plugin_, out, fields_->va[index], fields_->vb[index], progress,
                    Region{region_.left, rows.first, region_.width, rows.count},
                    pebblize::fieldModeOf(field, region_.top));
        weaveField(frame, out, field);
    }

    const PluginLibrary& plugin_;
    const Picture& va_;
    const Picture& vb_;
    Region region_;
    FieldOrder order_;
    std::optional<ClipFields> fields_;
};

// The later field's progress: half a frame step on, at most 1. A NaN stays NaN, so
// both fields show what the module makes of it.
float laterFieldProgress(float progress, double step) {
    // Without this test a NaN would turn into 1, because std::min returns its first argument when
    // the comparison is false.
    if (std::isnan(progress)) return progress;
    // With 11 frames the step is 0.1, so a frame at 0.3 has its later field at 0.35, and the last
    // frame stays at 1 instead of reaching 1.05.
    return static_cast<float>(std::min(1.0, static_cast<double>(progress) + step / 2));
}

std::string frameName(int32_t index, int32_t frames) {
    const std::string number = std::to_string(index);
    // The width follows the last index, with at least 3 digits, so names sort in frame order:
    // frame 7 of 11 is frame-007.bmp, and of 1001 it is frame-0007.bmp.
    const size_t digits = std::max<size_t>(3, std::to_string(frames - 1).size());
    return "frame-" + std::string(digits - std::min(digits, number.size()), '0') + number + ".bmp";
}

// The two clips, from the files or built in, each checked by the size rule first.
void loadClips(const RenderOptions& options, Picture& va, Picture& vb) {
    if (options.from.empty()) {
        const Size& size = options.size;
        pebblize::checkPictureSize("--size", size.width, size.height);
        // Worked out in floating point and only for the message that goes with a failed
        // allocation.
        const double bytes = 2.0 * static_cast<double>(pebblize::pictureBytes(size.width, size.height));
        pebblize::allocating("--size " + std::to_string(size.width) + "x" + std::to_string(size.height),
                             "the two built-in pictures (" + pebblize::bytesText(bytes) + ")", [&] {
                                 va = pebblize::sampleColourBars(size.width, size.height);
                                 vb = pebblize::sampleGradientShapes(size.width, size.height);
                             });
        return;
    }
    va = pebblize::readBmp(options.from);
    vb = pebblize::readBmp(options.to);
    // One region and one output frame serve both clips, so their sizes must match.
    if (va.width != vb.width || va.height != vb.height) {
        throw ToolError(options.to + ": " + sizeText(vb) + " differs from " + options.from + ": " + sizeText(va));
    }
}

}  // namespace

void runRender(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    const RenderOptions options = parseRenderOptions(words);

    // Everything is checked and allocated before anything is written.
    Picture va, vb;
    loadClips(options, va, vb);
    const Region region = options.region.value_or(Region{0, 0, va.width, va.height});
    // The sums are made in 64 bits because left and width may each be as large as INT32_MAX, and a
    // wrapped 32-bit sum could pass the test.
    if (region.width < 1 || region.height < 1 || int64_t{region.left} + region.width > va.width ||
        int64_t{region.top} + region.height > va.height) {
        throw ToolError("--region " + std::to_string(region.left) + "," + std::to_string(region.top) + "," +
                        std::to_string(region.width) + "," + std::to_string(region.height) +
                        " is not a non-empty rectangle inside the " + sizeText(va) + " picture");
    }
    const PluginLibrary plugin(options.plugin);

    const int32_t frames = options.frames;
    const double frameBytes = static_cast<double>(va.bytes.size());
    // Two fields together hold one frame's rows, so the fields of Va, Vb and the output come to
    // three frames.
    const double fieldBytes = options.fields == FieldOrder::None ? 0 : 3 * frameBytes;
    std::optional<pebblize::ContactSheet> sheet;
    Picture frame;
    std::optional<FrameRenderer> renderer;
    const std::string frameParts = fieldBytes > 0 ? "the output frame and both clips' fields" : "the output frame";
    pebblize::allocating(sizeText(va) + " frames", frameParts + " (" + pebblize::bytesText(frameBytes + fieldBytes) + ")", [&] {
        // Copying Va gives the frame its size and its storage, which render then reuses for every
        // step.
        frame = va;
        renderer.emplace(plugin, va, vb, region, options.fields);
    });
    if (!options.sheet.empty()) {
        const pebblize::SheetLayout layout = pebblize::sheetLayout(va.width, va.height, frames);
        pebblize::allocating("--sheet " + options.sheet,
                             "a " + std::to_string(layout.width) + " x " + std::to_string(layout.height) + " contact sheet",
                             [&] { sheet.emplace(layout); });
    }

    // Made only now, when the checks and large allocations are behind. sheetFile is declared after
    // it and so destroyed first, which leaves the removal of still-empty folders to the end.
    const MadeFolder folder(options.outDir);
    std::optional<pebblize::AtomicFile> sheetFile;
    if (sheet) sheetFile.emplace(options.sheet);  // can it be written? Known before the first frame.

    // A single frame has no step; the test avoids a division by zero.
    const double step = frames > 1 ? 1.0 / (frames - 1) : 0.0;
    for (int32_t i = 0; i < frames; ++i) {
        // Checked before a frame is begun, so an interrupt never cuts a BMP short, and the frames
        // already written stay.
        stopIfInterrupted();
        // i / (frames - 1), so that the last frame is exactly 1.
        const float progress = options.progress ? *options.progress
                                                : static_cast<float>(frames > 1 ? double(i) / (frames - 1) : 0.0);
        const float laterProgress = laterFieldProgress(progress, step);
        renderer->render(progress, laterProgress, frame);
        const std::string path = pebblize::utf8Of(pebblize::pathFromUtf8(options.outDir) / frameName(i, frames));
        pebblize::writeBmp(path, frame);
        if (sheet) sheet->place(i, frame);
        if (frames <= kFramesShownOneByOne) {
            out << path << "  progress " << progress;
            if (options.fields != FieldOrder::None) out << ", later field " << laterProgress;
            out << "\n";
        } else {
            // The carriage return goes back over the same console line; the line break comes with
            // the last frame only.
            err << "\rframe " << i + 1 << "/" << frames << (i + 1 == frames ? "\n" : "") << std::flush;
        }
    }
    if (sheet) {
        // The last chance to stop: an interrupt during the final frame ends the run before the
        // sheet is written.
        stopIfInterrupted();
        pebblize::writeBmp(*sheetFile, sheet->picture());
    }
    out << "rendered " << frames << " frame" << (frames == 1 ? "" : "s") << " of " << sizeText(va) << " into "
        << options.outDir << "\n";
    if (sheet) {
        out << "contact sheet " << options.sheet;
        if (sheet->layout().shrink > 1) out << ", frames shrunk " << sheet->layout().shrink << " times";
        out << "\n";
    }
}

}  // namespace vfxhost
