// The key of a font and a device context's text layout settings (Pango on Cairo, on GTK 3).
#include "FontSettingsKey.h"

#ifdef __WXGTK3__
#include <sstream>

#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <pango/pangocairo.h>

// Builds the key from four parts joined by '|': the font's Pango description, a hash of the merged
// Cairo font options, the Pango resolution, and the linear part of the Cairo matrix. Returns an
// empty key when the device context has no graphics context with a native Cairo context, or when
// the font is not valid.
std::string FontSettingsKey(wxDC& dc, const wxFont& font)
{
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    cairo_t* cairo = graphics ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
    if (!cairo || !font.IsOk())
        return {};
    // The Pango context is only used to read the resolution. Each object created or allocated here
    // is released before the return.
    PangoContext* context = pango_cairo_create_context(cairo);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_t* own = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cairo), options);
    cairo_get_font_options(cairo, own);
    // The options set on the context itself override those of the target surface wherever they are
    // not left at their defaults.
    cairo_font_options_merge(options, own);
    char* description = pango_font_description_to_string(font.GetNativeFontInfo()->description);
    cairo_matrix_t matrix;
    // Only xx, yx, xy and yy go into the key and the translation is left out, so drawing at
    // another offset gives the same key.
    cairo_get_matrix(cairo, &matrix);
    std::ostringstream key;
    key << description << '|' << cairo_font_options_hash(options) << '|' << pango_cairo_context_get_resolution(context)
        << '|' << matrix.xx << ',' << matrix.yx << ',' << matrix.xy << ',' << matrix.yy;
    g_free(description);
    cairo_font_options_destroy(own);
    cairo_font_options_destroy(options);
    g_object_unref(context);
    return key.str();
}

#else  // elsewhere nothing measured is kept

std::string FontSettingsKey(wxDC&, const wxFont&)
{
    return {};
}

#endif
