/*
 * Names a label's scene fields; the scene's raycastTarget is stored in blocksPointer, which the
 * raycastTarget method returns.
 */
#include "platform/ui/text.h"

#include "platform/core/describe.h"

namespace pourly {

void Text::Describe(Describer<Text>& d) {
  DescribeElement(d);
  d.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("raycastTarget", &Text::blocksPointer);
}

}  // namespace pourly
