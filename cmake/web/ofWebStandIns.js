// Calls the desktop's fixed-function GL has and WebGL lacks. The browser build always
// draws with the programmable renderer, so only a sketch calling GL itself reaches
// these: each logs once and does nothing.
var standIns = {};
[
  'glAlphaFunc',
  'glColor4f',
  'glColorMaterial',
  'glColorPointer',
  'glDisableClientState',
  'glEnableClientState',
  'glLoadMatrixf',
  'glMultMatrixf',
  'glNormalPointer',
  'glPolygonMode',
  'glPopAttrib',
  'glPopClientAttrib',
  'glPopMatrix',
  'glPushAttrib',
  'glPushClientAttrib',
  'glPushMatrix',
  'glRotatef',
  'glScalef',
  'glTexCoordPointer',
  'glTexEnvi',
  'glTranslatef',
  'glMatrixMode',
  'glLoadIdentity',
  'glVertexPointer',
  'glShadeModel',
  'glLineStipple',
  'glPointSize',
  'glLightModelfv',
  'glLightModeli',
  'glLightf',
  'glLightfv',
  'glMaterialf',
  'glMaterialfv',
].forEach(function(name) {
  standIns[name] = new Function(
    "if (!Module['ofWarned" + name + "']) { Module['ofWarned" + name + "'] = 1; " +
    "err('" + name + "(): the fixed-function pipeline has no WebGL counterpart, ignored'); }");
});
// WebGL has no polygon modes: filling is what it always does. Only triangles drawn while
// the mode is not GL_FILL lose something (a mesh drawn as wireframe or points); outlines,
// which are lines, do not. So the first mode other than fill wraps the context's draws,
// and the first such triangle warns, once.
standIns['glPolygonMode'] = function(face, mode) {
  Module['ofPolygonMode'] = mode;
  if (mode === 0x1B02 || Module['ofPolygonModeWatched'] || !GLctx) return;
  Module['ofPolygonModeWatched'] = 1;
  var warnIfTriangles = function(primitive) {
    // GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN
    if (Module['ofPolygonMode'] !== 0x1B02 && primitive >= 4 && primitive <= 6 &&
        !Module['ofWarnedglPolygonMode']) {
      Module['ofWarnedglPolygonMode'] = 1;
      err('glPolygonMode(): WebGL has no polygon modes, meshes drawn as wireframe or points come out filled');
    }
  };
  ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']
    .forEach(function(name) {
      var draw = GLctx[name];
      if (!draw) return;
      GLctx[name] = function(primitive) {
        warnIfTriangles(primitive);
        return draw.apply(this, arguments);
      };
    });
};
standIns['glPolygonMode__deps'] = ['$GL'];
mergeInto(LibraryManager.library, standIns);
