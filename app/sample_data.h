// The demo's sample recipe database, kept as tab-separated text in
// resources/sampledata/ and turned into the four data files by the tool
// make_sample_data (docs/data-files.md).
#pragma once

#include <filesystem>
#include <string>

// Fills the data folder (files::dataFolder(), or the database server that
// holds the files) from the text files in `textFolder` when it holds none of
// RECIPE, INGREDIENT, INSTRUCTION and MENU; does nothing when it holds any. Returns false on an error and
// says what happened in `report`.
bool MakeSampleData(const std::filesystem::path& textFolder, std::string& report);
