#pragma once

// What the standard lists on each kind of object and in each action's arguments,
// with the types, dimensions and defaults its documentation gives. A sparse host
// knows none of the optional properties below, as an older or smaller host may not:
// host frame threading, multiple clip depths and aspect ratios, field rendering
// twice, sequential render, clip-preference slave parameters, an image's pixel
// aspect ratio, the field and render scale of an action (it renders at one
// resolution), and renders on devices.
#include "property_set.h"

namespace testhost {

enum class HostKind { Standard, Sparse };

// Chosen once, before any set is made.
void setHostKind(HostKind kind);
HostKind hostKind();
// Whether this host lists the property where the standard does.
bool knownToThisHost(const std::string& name);

const Catalogue& hostCatalogue();
const Catalogue& effectDescriptorCatalogue();
const Catalogue& effectInstanceCatalogue();
const Catalogue& clipDescriptorCatalogue();
const Catalogue& clipInstanceCatalogue();
const Catalogue& imageCatalogue();
// A texture handle of the OpenGL render suite: an image's, with a texture for its data.
const Catalogue& textureCatalogue();
const Catalogue& paramSetCatalogue();
// A parameter of this type, or null where the host has no such type.
const Catalogue* paramCatalogue(const std::string& type);

const Catalogue& describeInContextArguments();
const Catalogue& renderArguments();
const Catalogue& isIdentityArguments();
const Catalogue& isIdentityResults();

}  // namespace testhost
