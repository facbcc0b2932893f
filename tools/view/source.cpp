/*
 * Opens the run's image through OpenShown and hands its format, section and reader to the session;
 * Named words messages with the image name.
 */
#include "tools/view/source.h"

#include "tools/view/reading.h"

namespace view {

std::string Named(const Session& s, const std::string& message) { return NamedAfter(s.imageName, message); }

void OpenSource(Session& s) {
    Shown shown = OpenShown(s.options, s.geometry, s.clock);
    s.format = std::move(shown.format);
    s.section = shown.section;
    s.reader = std::move(shown.reader);
}

}  // namespace view
