#pragma once

#include "halden/editor/EditorBase.h"

#include <memory>
#include <vector>

namespace halden
{
/** The framework's fallback window: one control per parameter in a grid under
    the generic header. Products with an editor of their own never show it. */
class GenericEditor : public EditorBase
{
public:
    explicit GenericEditor (BaseProcessor& processor);
    ~GenericEditor() override;

    int getColumns() const noexcept { return columns; }
    int getRows() const noexcept { return rows; }
    const std::vector<std::unique_ptr<juce::Component>>& getControls() const noexcept { return controls; }

protected:
    void layoutContent (juce::Rectangle<int> area) override;

private:
    std::vector<std::unique_ptr<juce::Component>> controls;
    int columns = 1, rows = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericEditor)
};
} // namespace halden
