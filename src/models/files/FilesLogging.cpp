#include "FilesLogging.h"

Q_LOGGING_CATEGORY(lcFiles, "velthar.files", QtInfoMsg)
