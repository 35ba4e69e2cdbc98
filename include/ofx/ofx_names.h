#pragma once

// The names of properties, contexts, clips, parameters, pixel depths and components
// that this project reads or sets, as the standard spells them.
namespace pebblize::ofx {

inline constexpr char kImageEffectPluginApi[] = "OfxImageEffectPluginAPI";

namespace prop {
// The effect's description.
inline constexpr char kLabel[] = "OfxPropLabel";
inline constexpr char kPluginDescription[] = "OfxPropPluginDescription";
inline constexpr char kGrouping[] = "OfxImageEffectPluginPropGrouping";
inline constexpr char kSupportedContexts[] = "OfxImageEffectPropSupportedContexts";
inline constexpr char kSupportedPixelDepths[] = "OfxImageEffectPropSupportedPixelDepths";
inline constexpr char kSupportedComponents[] = "OfxImageEffectPropSupportedComponents";
inline constexpr char kSupportsTiles[] = "OfxImageEffectPropSupportsTiles";
inline constexpr char kSupportsMultiResolution[] = "OfxImageEffectPropSupportsMultiResolution";
// The standard's macro for this one is kOfxImageEffectPropSupportsMultipleClipDepths,
// but the string it stands for, the one hosts know, lacks "Supports".
inline constexpr char kSupportsMultipleClipDepths[] = "OfxImageEffectPropMultipleClipDepths";
inline constexpr char kSupportsMultipleClipPARs[] = "OfxImageEffectPropSupportsMultipleClipPARs";
inline constexpr char kFieldRenderTwiceAlways[] = "OfxImageEffectPluginPropFieldRenderTwiceAlways";
inline constexpr char kRenderThreadSafety[] = "OfxImageEffectPluginRenderThreadSafety";
inline constexpr char kHostFrameThreading[] = "OfxImageEffectPluginPropHostFrameThreading";
inline constexpr char kTemporalClipAccess[] = "OfxImageEffectPropTemporalClipAccess";
inline constexpr char kContext[] = "OfxImageEffectPropContext";
// Renders on a device, each "true" or "false" on the descriptor: OpenCL buffers, OpenCL
// images (the standard names them so, the buffers' one "Render"), OpenGL textures.
inline constexpr char kOpenCLRenderSupported[] = "OfxImageEffectPropOpenCLRenderSupported";
inline constexpr char kOpenCLSupported[] = "OfxImageEffectPropOpenCLSupported";
inline constexpr char kOpenGLRenderSupported[] = "OfxImageEffectPropOpenGLRenderSupported";
// The instance's own data, a pointer the host keeps for it.
inline constexpr char kInstanceData[] = "OfxPropInstanceData";
// Action arguments.
inline constexpr char kTime[] = "OfxPropTime";
inline constexpr char kName[] = "OfxPropName";
inline constexpr char kRenderWindow[] = "OfxImageEffectPropRenderWindow";  // int x 4, pixels
inline constexpr char kRenderScale[] = "OfxImageEffectPropRenderScale";    // double x 2
inline constexpr char kOpenCLEnabled[] = "OfxImageEffectPropOpenCLEnabled";  // int: 1, the images are OpenCL's
inline constexpr char kOpenCLCommandQueue[] = "OfxImageEffectPropOpenCLCommandQueue";  // pointer: a cl_command_queue
inline constexpr char kOpenGLEnabled[] = "OfxImageEffectPropOpenGLEnabled";  // int: 1, the images are textures
// Clips and images.
inline constexpr char kConnected[] = "OfxImageClipPropConnected";
inline constexpr char kPixelDepth[] = "OfxImageEffectPropPixelDepth";
inline constexpr char kComponents[] = "OfxImageEffectPropComponents";
inline constexpr char kData[] = "OfxImagePropData";                 // pointer to pixel (bounds.x1, bounds.y1)
inline constexpr char kBounds[] = "OfxImagePropBounds";             // int x 4, pixels
inline constexpr char kRowBytes[] = "OfxImagePropRowBytes";         // bytes from a row to the one above; may be negative
inline constexpr char kPixelAspectRatio[] = "OfxImagePropPixelAspectRatio";
inline constexpr char kOpenCLImage[] = "OfxImageEffectPropOpenCLImage";  // pointer: a cl_mem image, where not buffers
inline constexpr char kOpenGLTextureIndex[] = "OfxImageEffectPropOpenGLTextureIndex";    // int: the texture's name
inline constexpr char kOpenGLTextureTarget[] = "OfxImageEffectPropOpenGLTextureTarget";  // int: its target
// Parameters.
inline constexpr char kParamDefault[] = "OfxParamPropDefault";
inline constexpr char kParamMin[] = "OfxParamPropMin";
inline constexpr char kParamMax[] = "OfxParamPropMax";
inline constexpr char kParamDisplayMin[] = "OfxParamPropDisplayMin";
inline constexpr char kParamDisplayMax[] = "OfxParamPropDisplayMax";
inline constexpr char kParamHint[] = "OfxParamPropHint";
}  // namespace prop

inline constexpr char kContextTransition[] = "OfxImageEffectContextTransition";
inline constexpr char kRenderFullySafe[] = "OfxImageEffectRenderFullySafe";
inline constexpr char kClipSourceFrom[] = "SourceFrom";
inline constexpr char kClipSourceTo[] = "SourceTo";
inline constexpr char kClipOutput[] = "Output";
inline constexpr char kParamTransition[] = "Transition";
inline constexpr char kParamTypeDouble[] = "OfxParamTypeDouble";
inline constexpr char kParamTypeInteger[] = "OfxParamTypeInteger";
inline constexpr char kBitDepthByte[] = "OfxBitDepthByte";
inline constexpr char kBitDepthShort[] = "OfxBitDepthShort";
inline constexpr char kBitDepthFloat[] = "OfxBitDepthFloat";
inline constexpr char kComponentRGBA[] = "OfxImageComponentRGBA";
inline constexpr char kMessageError[] = "OfxMessageError";

}  // namespace pebblize::ofx
