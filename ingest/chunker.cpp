// Placeholder: filled by the issue that builds this step.
#include "ingest/chunker.h"

void DEReadSectionInfo(const DEViewState*, CHSectionInfo*) {}
