// The batch-file recipe (examples/dos/BUILDLIB.BAT) laid out as the DOS
// and the windows tier run it: the batch file and a folder for each
// memory model holding its object files.
#ifndef OBLIST_TESTS_SUPPORT_RECIPE_H
#define OBLIST_TESTS_SUPPORT_RECIPE_H

#include <string>

namespace support {

// The models the recipe builds, in the order it is given them.
inline constexpr const char* RECIPE_MODELS[] = {"S", "M", "C", "L"};

// Writes `dir`/BUILDLIB.BAT from the file `batch` with CR LF line ends,
// and under `dir` a folder for each model that holds ADD.OBJ, MUL.OBJ and
// NEG.OBJ.
void lay_out_batch_recipe(const std::string& dir, const std::string& batch);

}  // namespace support

#endif
