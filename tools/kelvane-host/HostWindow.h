#pragma once

// The host's own top-level X11 window that an editor is embedded in, when $DISPLAY answers.
// Resize requests are granted by sizing the window; what the editor put into it is reported.

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class HostWindow
{
public:
  HostWindow() = default;
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow() { Close(); }

  // Opens a mapped window of that size and title; false without a display (nothing is kept).
  bool Open(const std::string& title, int32_t width, int32_t height)
  {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0)
      return false;
    connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(connection))
    {
      Close();
      return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, Side(width), Side(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    xcb_map_window(connection, window);
    return Sync();
  }
  void Close()
  {
    if (connection == nullptr)
      return;
    if (window != 0)
      xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
    connection = nullptr;
    window = 0;
  }
  bool IsOpen() const { return window != 0; }
  uint32_t Id() const { return window; }
  // The size a plug-in asked for, as a host grants it.
  void Resize(int32_t width, int32_t height)
  {
    if (!IsOpen())
      return;
    const uint32_t size[] = {Side(width), Side(height)};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection);
    ++resizes;
  }
  // Takes the display's events for the window; false once the display is gone.
  bool Service()
  {
    if (connection == nullptr)
      return false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
      std::free(event);
    return xcb_connection_has_error(connection) == 0;
  }
  // Waits until the display handled every request sent; false when it is gone.
  bool Sync()
  {
    if (connection == nullptr)
      return false;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    std::free(reply);
    return reply != nullptr;
  }
  // What the plug-in embedded: the number of child windows, the first one's size and whether it is shown.
  std::string Contents()
  {
    if (!Sync())
      return "no display";
    std::string text;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const int32_t children = tree != nullptr ? tree->children_len : 0;
    text = std::to_string(children) + (children == 1 ? " child window" : " child windows");
    if (children > 0)
    {
      const xcb_window_t child = xcb_query_tree_children(tree)[0];
      xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), nullptr);
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, child), nullptr);
      if (geometry != nullptr)
        text += " of " + std::to_string(geometry->width) + " x " + std::to_string(geometry->height);
      text += attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE ? ", shown" : ", hidden";
      std::free(geometry);
      std::free(attributes);
    }
    std::free(tree);
    return text;
  }

  // Writes the window's pixels as the display shows them to a binary PPM file; false when they
  // cannot be read or written.
  bool SavePicture(const std::string& path)
  {
    if (!Sync())
      return false;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry == nullptr)
      return false;
    const uint16_t width = geometry->width, height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
    if (image == nullptr)
      return false;
    // 24-bit depth comes as 32-bit pixels, blue first.
    const bool fits = xcb_get_image_data_length(image) >= static_cast<int>(width) * height * 4;
    bool written = false;
    if (FILE* file = fits ? std::fopen(path.c_str(), "wb") : nullptr)
    {
      std::fprintf(file, "P6\n%u %u\n255\n", width, height);
      const uint8_t* data = xcb_get_image_data(image);
      for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
      {
        const uint8_t rgb[3] = {data[i * 4 + 2], data[i * 4 + 1], data[i * 4]};
        std::fwrite(rgb, 1, 3, file);
      }
      written = std::fclose(file) == 0;
    }
    std::free(image);
    return written;
  }

  int32_t resizes = 0;

private:
  static uint32_t Side(int32_t side) { return static_cast<uint32_t>(side > 1 ? side : 1); }

  xcb_connection_t* connection = nullptr;
  uint32_t window = 0;
};

// The report line of an editor shown in the window: "LABEL: editor shown in X11 window 0x..., CONTENTS".
inline std::string EditorWindowReport(const std::string& label, HostWindow& window)
{
  char id[16];
  std::snprintf(id, sizeof id, "0x%x", window.Id());
  return label + ": editor shown in X11 window " + id + ", " + window.Contents() + "\n";
}
