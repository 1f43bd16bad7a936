/*
 * Writes the VAST answer as plain text, line by line, with no XML library. The ad's values go in
 * unchanged, so its name, title and duration must already be valid XML text.
 */
#include "server/vast_document.h"

namespace pourly::server {

std::string VastInlineDocument(const AdInfo& ad, std::string_view mediaUrl) {
  const std::string name(ad.name);
  std::string doc;
  doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  doc += "<VAST version=\"3.0\">\n";
  doc += "  <Ad id=\"pourly-" + name + "\">\n";
  doc += "    <InLine>\n";
  doc += "      <AdSystem version=\"1.0\">pourly-server</AdSystem>\n";
  doc += "      <AdTitle>" + std::string(ad.title) + "</AdTitle>\n";
  doc += "      <Impression id=\"pourly-server\"/>\n";
  doc += "      <Creatives>\n";
  doc += "        <Creative id=\"" + name + "\" sequence=\"1\">\n";
  doc += "          <Linear>\n";
  doc += "            <Duration>" + std::string(ad.duration) + "</Duration>\n";
  doc += "            <MediaFiles>\n";
  // Inside CDATA the ampersands of a query string need no escaping; the one sequence the URL must
  // not hold is the one that closes the section, "]]" followed by ">".
  doc +=
      "              <MediaFile delivery=\"progressive\" type=\"audio/mpeg\" bitrate=\"32\" "
      "width=\"0\" height=\"0\"><![CDATA[" +
      std::string(mediaUrl) + "]]></MediaFile>\n";
  doc += "            </MediaFiles>\n";
  doc += "          </Linear>\n";
  doc += "        </Creative>\n";
  doc += "      </Creatives>\n";
  doc += "    </InLine>\n";
  doc += "  </Ad>\n";
  doc += "</VAST>\n";
  return doc;
}

}  // namespace pourly::server
