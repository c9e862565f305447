// Writes the sample geo-data files from the source list:
//   veskar_geodata <sources.json> <output folder>
#include "GeoDataFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <sources.json> <output folder>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        }
        std::ostringstream text;
        text << in.rdbuf();
        const auto sources = veskar::GeoSources::parse(text.str());
        const std::filesystem::path folder(argv[2]);
        std::filesystem::create_directories(folder);
        for (const auto& [name, content] : veskar::GeoDataFiles::build(sources)) {
            // Whole or not at all: a half-written file is never left under the real name.
            const auto target = folder / name;
            const auto partial = folder / (name + ".part");
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            out.close();
            if (!out) {
                throw std::runtime_error("cannot write " + partial.string());
            }
            std::filesystem::rename(partial, target);
        }
    } catch (const std::exception& e) {
        std::cerr << "veskar_geodata: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
