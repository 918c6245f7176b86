#pragma once
// The layout pass over an interface tree: content fitters from the leaves up, then rectangles and
// layout groups from the top down. The interface system runs it when something changed;
// rebuildLayoutImmediate runs it at once, so sizes read in the same frame are current.
namespace platform::ui {

class RectTransform;

void rebuildLayoutImmediate(RectTransform& root);

}  // namespace platform::ui
