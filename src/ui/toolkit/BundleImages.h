// Images of the bundle by name, as the controls and screens ask for them: "Checkbox_On",
// "Faces/FaceA01y", "GD/Founding", "Harvest.jpg". A name without an extension is looked for as
// a PNG, then a JPEG, in the bundle's root and then in its "Images" folder. Loaded images are
// kept for the run, so asking twice gives the same image (the same cache key).
#pragma once

#include <QImage>
#include <QString>

namespace BundleImages {

// The image, or a null image when the bundle has none of that name.
QImage imageNamed(const QString& name);
// Forgets the images kept so far (tests that switch bundles).
void clearCache();

}  // namespace BundleImages
