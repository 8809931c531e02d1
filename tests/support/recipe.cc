#include "tests/support/recipe.h"

#include <sys/stat.h>

#include "tests/support/files.h"

namespace support {

void lay_out_batch_recipe(const std::string& dir, const std::string& batch) {
    std::string text;
    for (char ch : read_file(batch)) {
        if (ch == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
        text += ch;
    }
    write_file(dir + "/BUILDLIB.BAT", text);
    for (const char* model : RECIPE_MODELS) {
        const std::string objects = dir + "/" + model;
        make_folder(objects);
        for (const char* module : {"ADD.OBJ", "MUL.OBJ", "NEG.OBJ"})
            write_file(objects + "/" + module, module);
    }
}

}  // namespace support
