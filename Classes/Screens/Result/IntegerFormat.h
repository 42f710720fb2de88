#pragma once
#include <initializer_list>
#include <string>

// Fills a language text that should carry one "%d" per value (and may carry
// "%%"). A text with any other conversion, or another number of them, is
// never used as a format: the values follow it, separated by spaces.
std::string formatIntegers(const std::string& text, std::initializer_list<long long> values);
