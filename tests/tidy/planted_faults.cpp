// Faults planted for clang-tidy, one of each family that .clang-tidy enables: ./quiz tidy runs
// the tree's configuration over this file first and fails unless every check named in a
// "planted:" line reports the line below it. The file is never built.
#include <memory>
#include <string>
#include <utility>
#include <vector>

std::size_t movedFrom(std::string text)
{
    std::vector<std::string> kept;
    kept.push_back(std::move(text));
    // planted: bugprone-use-after-move
    return text.size();
}

std::size_t copiedInLoop(const std::vector<std::string> &texts)
{
    std::size_t total = 0;
    // planted: performance-for-range-copy
    for (const auto text : texts)
        total += text.size();
    return total;
}

int *nullPointer()
{
    // planted: modernize-use-nullptr
    return 0;
}
