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
// WebGL has no polygon modes: filling is what it always does, and only a mesh drawn as
// wireframe or points loses something.
standIns['glPolygonMode'] = function(face, mode) {
  if (mode !== 0x1B02 && !Module['ofWarnedglPolygonMode']) {
    Module['ofWarnedglPolygonMode'] = 1;
    err('glPolygonMode(): WebGL has no polygon modes, meshes drawn as wireframe or points come out filled');
  }
};
mergeInto(LibraryManager.library, standIns);
