#include "core/file_errors.h"

FileErrorState LastFileError = {0, 0};
