// Scenario files: one step a line, in the format docs/viewer.md describes.
// Errors name the file and line and throw a BadUsage Failure; a file that
// cannot be read throws a Failed one.
#pragma once

#include <string>

#include "tools/view/steps.h"

namespace view {

// `name` is used in messages ("walk.txt:3: ...").
Plan ParseScript(const std::string& text, const std::string& name);
Plan LoadScript(const std::string& path);

}  // namespace view
