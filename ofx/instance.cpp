/*
 * Ties an Instance to the host's effect by storing its pointer in the effect's property set.
 * Creation stores it, renders and the detach action look it up again, and destruction deletes it
 * and clears the property.
 */
#include "instance.h"

#include <new>

#include "ofx/ofx_names.h"
#include "suites.h"

namespace pebblize::ofx {
namespace {

PropertySetHandle propertiesOf(ImageEffectHandle effect) {
    PropertySetHandle properties = nullptr;
    return suites().effect->getPropertySet(effect, &properties) == kOK ? properties : nullptr;
}

}  // namespace

Status createInstance(ImageEffectHandle effect) {
    PropertySetHandle properties = propertiesOf(effect);
    if (!properties) return kReplyDefault;
    auto* instance = new (std::nothrow) Instance;
    // The nothrow form turns an allocation failure into a status, so no exception reaches the
    // caller.
    if (!instance) return kErrMemory;
    // A host that keeps no data has the instance's renders build their programs afresh.
    if (suites().property->propSetPointer(properties, prop::kInstanceData, 0, instance) != kOK) delete instance;
    return kOK;
}

Status openGLContextDetached(ImageEffectHandle effect) {
    // The Instance itself stays; only the current context's OpenGL programs go.
    if (Instance* instance = instanceOf(effect)) instance->openGL.releaseCurrent();
    return kOK;
}

Status destroyInstance(ImageEffectHandle effect) {
    // Null is harmless here, as when the host kept no pointer.
    delete instanceOf(effect);
    // Cleared so that a later instanceOf does not return the deleted object.
    if (PropertySetHandle properties = propertiesOf(effect)) {
        suites().property->propSetPointer(properties, prop::kInstanceData, 0, nullptr);
    }
    return kOK;
}

Instance* instanceOf(ImageEffectHandle effect) {
    PropertySetHandle properties = propertiesOf(effect);
    void* data = nullptr;
    if (!properties || suites().property->propGetPointer(properties, prop::kInstanceData, 0, &data) != kOK) return nullptr;
    return static_cast<Instance*>(data);
}

}  // namespace pebblize::ofx
