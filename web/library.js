// The canvas pixels per CSS pixel that SDL sizes the canvas by: the page caps the
// device's ratio (web.js, Module.pixelRatio).
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__proxy: 'sync',
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    if (Module['pixelRatio']) return Module['pixelRatio']();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  }
});
