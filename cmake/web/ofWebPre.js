// Before main: the page's file system gets what the desktop's has and the runtime asks for.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  // The data folder defaults to "data" three levels above the executable's folder: an
  // executable at /sketch/bin/web/ finds the preloaded /data/.
  try {
    FS.symlink('/sketch/bin/web/' + (Module['sketchName'] || 'sketch'), '/proc/self/exe');
  } catch (e) {
    console.warn('the executable path is unavailable: ' + e);
  }
});

// NOTE: the window library asks WebGL to clear the canvas after each frame is shown.
// A sketch without an automatic background draws over its last frame, as on the
// desktop, so the sketch's canvas keeps its drawing buffer.
if (typeof HTMLCanvasElement !== 'undefined') {
  (function() {
    var getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(type, attributes) {
      if (this === Module['canvas'] && (type === 'webgl2' || type === 'webgl')) {
        attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
      }
      return getContext.call(this, type, attributes);
    };
  })();
}

// NOTE: this Emscripten loads the .wasm with fetch() wherever fetch exists, and Node 18
// and later have one that takes no file path: a program the build runs under node
// (an example's data painter) reads its .wasm from the disk instead.
if (typeof process === 'object' && process.versions && process.versions.node) {
  globalThis.fetch = undefined;
}
