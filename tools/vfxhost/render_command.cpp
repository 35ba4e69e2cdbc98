#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "commands.h"
#include "effect_call.h"
#include "tools/imaging/bmp_file.h"
#include "tools/imaging/contact_sheet.h"
#include "tools/imaging/fields.h"
#include "tools/imaging/sample_pictures.h"

namespace vfxhost {
namespace {

using pebblize::Field;
using pebblize::Picture;
using pebblize::ToolError;

constexpr int32_t kFramesShownOneByOne = 25;

std::string sizeText(const Picture& picture) { return std::to_string(picture.width) + "x" + std::to_string(picture.height); }

// Both fields of both clips, split once for the whole run.
struct ClipFields {
    ClipFields(const Picture& va, const Picture& vb)
        : va{splitField(va, Field::Even), splitField(va, Field::Odd)},
          vb{splitField(vb, Field::Even), splitField(vb, Field::Odd)} {}
    Picture va[2], vb[2];
};

class FrameRenderer {
public:
    FrameRenderer(const PluginLibrary& plugin, const Picture& va, const Picture& vb, const Region& region,
                  FieldOrder order)
        : plugin_(plugin), va_(va), vb_(vb), region_(region), order_(order) {
        if (order != FieldOrder::None) fields_.emplace(va, vb);
    }

    // The output starts as Va, as a compositing host's would: only the region is
    // the effect's. An interlaced frame renders its first field at progress and its
    // second at laterProgress.
    Picture render(float progress, float laterProgress) const {
        Picture frame = va_;
        if (order_ == FieldOrder::None) {
            applyEffect(plugin_, frame, va_, vb_, progress, region_, 0);
            return frame;
        }
        const Field first = order_ == FieldOrder::EvenFirst ? Field::Even : Field::Odd;
        const Field second = first == Field::Even ? Field::Odd : Field::Even;
        renderField(frame, first, progress);
        renderField(frame, second, laterProgress);
        return frame;
    }

private:
    void renderField(Picture& frame, Field field, float progress) const {
        const int index = field == Field::Even ? 0 : 1;
        const pebblize::FieldRows rows = pebblize::fieldRowsOf(region_.top, region_.height, field);
        if (rows.count <= 0) return;
        Picture out = fields_->va[index];
        const int32_t fieldMode = field == Field::Even ? 2 : 1;
        applyEffect(plugin_, out, fields_->va[index], fields_->vb[index], progress,
                    Region{region_.left, rows.first, region_.width, rows.count}, fieldMode);
        weaveField(frame, out, field);
    }

    const PluginLibrary& plugin_;
    const Picture& va_;
    const Picture& vb_;
    Region region_;
    FieldOrder order_;
    std::optional<ClipFields> fields_;
};

std::string frameName(int32_t index, int32_t frames) {
    const std::string number = std::to_string(index);
    const size_t digits = std::max<size_t>(3, std::to_string(frames - 1).size());
    return "frame-" + std::string(digits - std::min(digits, number.size()), '0') + number + ".bmp";
}

}  // namespace

void runRender(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    const RenderOptions options = parseRenderOptions(words);

    // Everything is checked before anything is written.
    Picture va, vb;
    if (options.from.empty()) {
        va = pebblize::sampleColourBars(options.size.width, options.size.height);
        vb = pebblize::sampleGradientShapes(options.size.width, options.size.height);
    } else {
        va = pebblize::readBmp(options.from);
        vb = pebblize::readBmp(options.to);
        if (va.width != vb.width || va.height != vb.height) {
            throw ToolError(options.to + ": " + sizeText(vb) + " differs from " + options.from + ": " + sizeText(va));
        }
    }
    const Region region = options.region.value_or(Region{0, 0, va.width, va.height});
    if (region.width < 1 || region.height < 1 || int64_t{region.left} + region.width > va.width ||
        int64_t{region.top} + region.height > va.height) {
        throw ToolError("--region " + std::to_string(region.left) + "," + std::to_string(region.top) + "," +
                        std::to_string(region.width) + "," + std::to_string(region.height) +
                        " is not a non-empty rectangle inside the " + sizeText(va) + " picture");
    }
    const PluginLibrary plugin(options.plugin);

    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    if (error || !std::filesystem::is_directory(options.outDir)) {
        throw ToolError(options.outDir + ": cannot make the output folder");
    }

    const FrameRenderer renderer(plugin, va, vb, region, options.fields);
    const int32_t frames = options.frames;
    const double step = frames > 1 ? 1.0 / (frames - 1) : 0.0;
    std::vector<Picture> sheetFrames;
    for (int32_t i = 0; i < frames; ++i) {
        // i / (frames - 1), so that the last frame is exactly 1.
        const float progress = options.progress ? *options.progress
                                                : static_cast<float>(frames > 1 ? double(i) / (frames - 1) : 0.0);
        const float laterProgress = static_cast<float>(std::min(1.0, static_cast<double>(progress) + step / 2));
        Picture frame = renderer.render(progress, laterProgress);
        const std::string path = (std::filesystem::path(options.outDir) / frameName(i, frames)).generic_string();
        pebblize::writeBmp(path, frame);
        if (frames <= kFramesShownOneByOne) {
            out << path << "  progress " << progress;
            if (options.fields != FieldOrder::None) out << ", later field " << laterProgress;
            out << "\n";
        } else {
            err << "\rframe " << i + 1 << "/" << frames << (i + 1 == frames ? "\n" : "") << std::flush;
        }
        if (!options.sheet.empty()) sheetFrames.push_back(std::move(frame));
    }
    out << "rendered " << frames << " frame" << (frames == 1 ? "" : "s") << " of " << sizeText(va) << " into "
        << options.outDir << "\n";
    if (!options.sheet.empty()) {
        const auto columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(frames))));
        pebblize::writeBmp(options.sheet, pebblize::contactSheet(sheetFrames, columns));
        out << "contact sheet " << options.sheet << "\n";
    }
}

}  // namespace vfxhost
