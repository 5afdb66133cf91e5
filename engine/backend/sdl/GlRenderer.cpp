/*
 * Draws frames with OpenGL ES 3.0. Sky, meshes, ground shadows and particles go to GL at once,
 * while UI quads and texts are queued as instances and sent together by FlushUi. Calls that draw
 * something else or change the framebuffer flush that queue first, so the order of calls stays the
 * order on screen. A frame starts with BeginFrame, and SetCamera has to come before the 3D calls
 * that use its matrices. A multisampled target's texture is filled when drawing moves on to
 * another target or the screen. Textures, targets and programs own their GL names and need the
 * context current until they are destroyed.
 */
#include "sdl/GlRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

namespace eng::sdl {
namespace {

// ---- shaders (GLSL ES 3.00) ----

constexpr const char* kSkyVs = R"(#version 300 es
out vec2 vUv;
void main() {
  // One triangle covering the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vUv.y runs from 0 at the bottom of the screen to 1 at the top. The glow peaks at 0.06 at 28% of
// the height and is down to about 0.0003 at the top edge. The dither shifts a colour by at most
// half an 8-bit step either way. Alpha is multiplied in last, so glow and dither fade with a
// translucent sky.
constexpr const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColour;
void main() {
  float t = smoothstep(0.0, 1.0, vUv.y);
  vec4 c = mix(uBottom, uTop, t);
  // A soft glow low in the sky keeps big gradients from looking flat.
  float glow = exp(-pow((vUv.y - 0.28) * 3.2, 2.0)) * 0.06;
  c.rgb += glow;
  // Dither against banding.
  float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
  c.rgb += (n - 0.5) / 255.0;
  fragColour = vec4(c.rgb * c.a, c.a);
}
)";

// The same sky for a software rasteriser: its colours worked out per vertex on a strip of bands and
// interpolated, so a pixel costs no more than a flat fill (no glow or dither per pixel).
constexpr const char* kSkyStripVs = R"(#version 300 es
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uBands;
out vec4 vColour;
void main() {
  // Vertices 2k and 2k+1 are the left and right ends of the line between band k-1 and band k.
  float y = float(gl_VertexID >> 1) / uBands;
  float x = float(gl_VertexID & 1);
  float t = smoothstep(0.0, 1.0, y);
  vec4 c = mix(uBottom, uTop, t);
  c.rgb += exp(-pow((y - 0.28) * 3.2, 2.0)) * 0.06;
  vColour = vec4(c.rgb * c.a, c.a);
  gl_Position = vec4(x * 2.0 - 1.0, y * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex stage has already mixed and premultiplied the colour, so medium precision is enough
// here and nothing is left to compute per pixel.
constexpr const char* kSkyStripFs = R"(#version 300 es
precision mediump float;
in vec4 vColour;
out vec4 fragColour;
void main() {
  fragColour = vColour;
}
)";

// The world position is passed on because the fragment stage needs it for the view direction. The
// normal is left unnormalised here, since interpolation would change its length again anyway.
// Locations 0 to 2 are the layout that a mesh's vertex array has to supply.
constexpr const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColour = aColour;
  gl_Position = uViewProj * world;
}
)";

// uKeyDir points towards the light. uWrap lets light reach past the edge of the lit side: with
// 0.5, a surface at right angles to the light gets (0 + 0.5) / 1.5 = 0.33, smoothed to 0.26, and
// darkness starts at a dot product of -0.5. Back faces turn their normal, which translucent meshes
// need because they are drawn without culling. Channels up to 0.85 pass the shoulder unchanged,
// and 1.5 comes out as about 0.95.
constexpr const char* kMeshFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
uniform vec4 uTint;
uniform vec3 uCameraPos;
uniform vec3 uKeyDir;
uniform vec3 uKeyColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uRimColour;
uniform float uRimPower;
uniform float uWrap;
uniform float uSpecular;
uniform float uShininess;
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCameraPos - vWorld);
  vec4 base = vColour * uTint;
  float ndl = dot(n, uKeyDir);
  float diffuse = clamp((ndl + uWrap) / (1.0 + uWrap), 0.0, 1.0);
  diffuse = diffuse * diffuse * (3.0 - 2.0 * diffuse);  // soft, toy-like falloff
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 h = normalize(uKeyDir + v);
  float highlight = pow(max(dot(n, h), 0.0), uShininess) * uSpecular * smoothstep(-0.1, 0.3, ndl);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), uRimPower) * (0.35 + 0.65 * clamp(n.y + 0.5, 0.0, 1.0));
  vec3 colour = base.rgb * (ambient + uKeyColour * diffuse) + uKeyColour * highlight + uRimColour * rim * 0.5;
  // Gentle shoulder instead of hard clipping of bright colours.
  colour = colour / (1.0 + max(colour - 0.85, 0.0) * 0.9);
  fragColour = vec4(colour * base.a, base.a);
}
)";

// Spreads the unit quad into a square of side 2 * uRadius lying flat in the world's xz plane. The
// height stays that of the centre, so the shadow does not follow sloping ground.
constexpr const char* kShadowVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform float uRadius;
out vec2 vLocal;
void main() {
  vLocal = aCorner * 2.0 - 1.0;
  vec3 world = uCentre + vec3(vLocal.x * uRadius, 0.0, vLocal.y * uRadius);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Opacity falls from uAlpha at the centre to 0 at the rim; halfway out it is 0.75 to the power
// 1.6, about 0.63 of uAlpha. The clamp matters in the corners of the square, where d exceeds 1 and
// pow would get a negative base, which GLSL leaves undefined.
constexpr const char* kShadowFs = R"(#version 300 es
precision highp float;
in vec2 vLocal;
uniform vec3 uColour;
uniform float uAlpha;
out vec4 fragColour;
void main() {
  float d = length(vLocal);
  float a = uAlpha * pow(clamp(1.0 - d * d, 0.0, 1.0), 1.6);
  fragColour = vec4(uColour * a, a);
}
)";

// Builds a square that faces the camera by stepping along the camera's right and up axes in world
// space. aSize is the full width, hence the half: a size of 2 reaches 1 unit to either side of
// aPos.
constexpr const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aPos;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColour;
void main() {
  vLocal = aCorner * 2.0 - 1.0;
  vColour = aColour;
  vec3 world = aPos + (uRight * vLocal.x + uUp * vLocal.y) * (aSize * 0.5);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The discard cuts the square to a disc and also keeps the base of pow positive. An additive
// sprite writes alpha 0, so the shared blend function (ONE, ONE_MINUS_SRC_ALPHA) adds its colour
// and keeps the whole background. One blend function therefore serves both kinds.
constexpr const char* kParticleFs = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec4 vColour;
uniform float uAdditive;
out vec4 fragColour;
void main() {
  float d = length(vLocal);
  if (d >= 1.0) discard;
  float a = vColour.a * pow(1.0 - d * d, 1.8);
  // A whiter hot core makes additive sparks read as light; alpha sprites (smoke) keep their colour.
  vec3 c = mix(vColour.rgb, vec3(1.0), uAdditive * 0.55 * smoothstep(0.45, 0.0, d));
  fragColour = vec4(c * a, a * (1.0 - uAdditive));
}
)";

// UI quads are instanced: one instance per quad, everything that shapes it in per-instance attributes,
// so quads sharing a texture (or none) go out in one draw.
constexpr const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iQuad;     // drawn quad: x, y, w, h in pixels
layout(location = 2) in vec4 iShape;    // shape centre x, y and half size
layout(location = 3) in vec4 iParams;   // corner radius, blur, border width, fill amount
layout(location = 4) in vec4 iTop;
layout(location = 5) in vec4 iBottom;
layout(location = 6) in vec4 iBorder;
layout(location = 7) in vec4 iUv;
layout(location = 8) in vec4 iModes;    // fill (0 none, 1 horizontal, 2 vertical, 3 radial), origin, clockwise,
                                        // texture (0 none, 1 an image, 2 a text mask)
uniform vec2 uViewport;
out vec2 vLocal;         // pixels from the shape centre
out vec2 vUnit;          // 0..1 across the shape
flat out vec2 vHalf;
flat out vec4 vParams;
flat out vec4 vTop;
flat out vec4 vBottom;
flat out vec4 vBorder;
flat out vec4 vUv;
flat out vec4 vModes;
void main() {
  vec2 p = iQuad.xy + aCorner * iQuad.zw;
  vLocal = p - iShape.xy;
  vUnit = vLocal / (iShape.zw * 2.0) + 0.5;
  vHalf = iShape.zw;
  vParams = iParams;
  vTop = iTop;
  vBottom = iBottom;
  vBorder = iBorder;
  vUv = iUv;
  vModes = iModes;
  gl_Position = vec4(p.x / uViewport.x * 2.0 - 1.0, 1.0 - p.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// The UI fragment shader, after a #version line and the defines that pick its parts: UI_TEXTURE (the
// quad may sample a texture) and UI_FILL (the quad may be masked by a fill). The full shader has both;
// a software rasteriser runs every part for every pixel, so there quads that need neither (panels) or
// only the texture of an unmasked square (texts) go to shaders without the rest.
constexpr const char* kUiFsBody = R"(
precision highp float;
in vec2 vLocal;
in vec2 vUnit;
flat in vec2 vHalf;
flat in vec4 vParams;
flat in vec4 vTop;
flat in vec4 vBottom;
flat in vec4 vBorder;
flat in vec4 vUv;
flat in vec4 vModes;
uniform sampler2D uTexture;
out vec4 fragColour;

TEXT_COLOUR

float RoundRect(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  float radius = vParams.x;
  float blur = vParams.y;
  float borderWidth = vParams.z;
  float amount = vParams.w;
  float d = RoundRect(vLocal, vHalf, radius);
  float cover = blur > 0.0 ? 1.0 - smoothstep(-blur, blur, d) : clamp(0.5 - d, 0.0, 1.0);
  vec4 c = mix(vTop, vBottom, clamp(vUnit.y, 0.0, 1.0));
  c.rgb *= c.a;
#if UI_TEXTURE
  if (vModes.w > 0.5) {
    vec4 t = texture(uTexture, mix(vUv.xy, vUv.zw, vUnit));
    c = vModes.w > 1.5 ? TextColour(t.rg) : c * t;
  }
#endif
  if (borderWidth > 0.0) {
    vec4 b = vec4(vBorder.rgb * vBorder.a, vBorder.a);
    c = mix(c, b, clamp(d + borderWidth + 0.5, 0.0, 1.0));
  }
  float mask = 1.0;
#if UI_FILL
  int fill = int(vModes.x + 0.5);
  int origin = int(vModes.y + 0.5);
  if (fill == 1) {
    float x = origin == 1 ? 1.0 - vUnit.x : vUnit.x;
    mask = clamp((amount - x) * vHalf.x * 2.0 + 0.5, 0.0, 1.0);
  } else if (fill == 2) {
    float y = origin == 3 ? vUnit.y : 1.0 - vUnit.y;
    mask = clamp((amount - y) * vHalf.y * 2.0 + 0.5, 0.0, 1.0);
  } else if (fill == 3 && amount < 1.0) {
    const float tau = 6.28318530718;
    float start = origin == 0 ? 3.14159265359 : origin == 1 ? 0.0 : origin == 2 ? 1.57079632679 : -1.57079632679;
    float a = mod(atan(vLocal.y, vLocal.x) - start, tau);
    if (vModes.z < 0.5) a = mod(tau - a, tau);
    float r = max(length(vLocal), 1.0);
    mask = clamp((amount * tau - a) * r + 0.5, 0.0, 1.0) * clamp(a * r + 0.5, 0.0, 1.0);
  }
#endif
  fragColour = c * (cover * mask);
}
)";

// A text mask's colour: its fill over its outline, premultiplied, times the opacity (see UiDraw::mask).
constexpr const char* kTextColour = R"(
vec4 TextColour(vec2 coverage) {
  float f = coverage.r * vTop.a;
  float o = coverage.g * vBorder.a * (1.0 - f);
  return (vec4(vTop.rgb, 1.0) * f + vec4(vBorder.rgb, 1.0) * o) * vBottom.a;
}
)";

// A text mask (or any unmasked image with square corners): the texture coloured, cut to the quad.
constexpr const char* kUiTextFsBody = R"(
precision highp float;
in vec2 vLocal;
in vec2 vUnit;
flat in vec2 vHalf;
flat in vec4 vTop;
flat in vec4 vBottom;
flat in vec4 vBorder;
flat in vec4 vUv;
flat in vec4 vModes;
uniform sampler2D uTexture;
out vec4 fragColour;

TEXT_COLOUR

void main() {
  vec2 q = abs(vLocal) - vHalf;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
  vec4 c = mix(vTop, vBottom, clamp(vUnit.y, 0.0, 1.0));
  c.rgb *= c.a;
  vec4 t = texture(uTexture, mix(vUv.xy, vUv.zw, vUnit));
  c = vModes.w > 1.5 ? TextColour(t.rg) : c * t;
  fragColour = c * clamp(0.5 - d, 0.0, 1.0);
}
)";

// A fragment shader body with the text colour function put in its place.
std::string WithTextColour(std::string body) {
  const std::string mark = "TEXT_COLOUR";
  // Just the first occurrence is replaced, so a body may hold the mark once. In a body without it,
  // find returns npos and replace throws std::out_of_range. The function has to land after the
  // `in` declarations it reads and before main.
  body.replace(body.find(mark), mark.size(), kTextColour);
  return body;
}

// The #version line must be the very first line of a shader, and the body starts with a line
// break, so the header is built in front of it. Both defines are written out as 0 or 1 because the
// body tests them with #if.
std::string UiFragmentShader(bool texture, bool fill) {
  return std::string("#version 300 es\n#define UI_TEXTURE ") + (texture ? "1" : "0") + "\n#define UI_FILL " +
         (fill ? "1" : "0") + "\n" + WithTextColour(kUiFsBody);
}

// Takes no defines: this body has no optional parts. It shares kUiVs with the other UI shaders, so
// the names and types of its inputs must match that shader's outputs.
std::string UiTextFragmentShader() {
  return "#version 300 es\n" + WithTextColour(kUiTextFsBody);
}

// Returns a shader the caller has to delete, or throws with the driver's message after deleting
// it.
GLuint CompileShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    // Zeroed, so the text is terminated even if the driver writes nothing. Longer messages are cut
    // at 2047 characters.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return shader;
}

// Compiles both stages and links them into a program the caller owns. No failure path leaves a
// shader or program behind: a failing fragment shader takes the finished vertex shader with it,
// and a failed link deletes the program before throwing.
GLuint LinkProgram(const char* vs, const char* fs) {
  const GLuint v = CompileShader(GL_VERTEX_SHADER, vs);
  GLuint f = 0;
  try {
    f = CompileShader(GL_FRAGMENT_SHADER, fs);
  } catch (...) {
    glDeleteShader(v);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // A shader attached to a program is only marked for deletion here. GL frees it together with the
  // program, so nobody has to keep track of it.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  return program;
}

// Side of a square atlas page in pixels. At two bytes a pixel a page takes 2 MiB, so four of them
// take 8 MiB. DrawText divides by this size to get texture coordinates, so every page has to have
// it.
constexpr int kAtlasPageSize = 1024;
constexpr std::size_t kAtlasPages = 4;

}  // namespace

// ---- programs ----

struct GlRenderer::Programs {
  struct Program {
    GLuint id = 0;
    // Asks the driver by name on each call, which is fine for things drawn a few times a frame. A
    // name the shader does not use gives -1, and glUniform calls ignore that location.
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
  };
  Program sky, mesh, shadow, particle, ui;
  // The mesh program's uniforms, looked up once: meshes are drawn by the hundred a frame.
  struct MeshUniforms {
    // The constructor fills these by position, and they all have the same type, so the compiler
    // would not notice two swapped entries. Keep this order and the list in the constructor in
    // step.
    GLint model, viewProj, normalMatrix, tint, cameraPos, keyDir, keyColour, skyAmbient, groundAmbient,
        rimColour, rimPower, wrap, specular, shininess;
  } meshUniforms{};
  // The cheaper shaders of the fast set, made when it is first turned on (0 until then).
  Program skyStrip, uiPanel, uiText;
  // Has no attributes. The sky shaders derive their vertices from gl_VertexID, and binding this
  // keeps the arrays of an earlier draw out of it.
  GLuint emptyVao = 0;
  GLuint quadVao = 0;
  // The four corners of the unit square in strip order. The quad, particle and UI vertex arrays
  // all read attribute 0 from this one buffer.
  GLuint quadVbo = 0;
  GLuint particleVao = 0;
  GLuint particleVbo = 0;
  GLuint uiVao = 0;
  GLuint uiVbo = 0;
  // A uniform's location belongs to its program, so each UI program has its own. The two for the
  // fast shaders stay -1 until MakeFast.
  GLint uiViewport = -1;
  GLint uiPanelViewport = -1;
  GLint uiTextViewport = -1;

  // Needs a current GL context. The fast shaders are left to MakeFast, so a renderer that does not
  // use them does not pay for compiling them.
  Programs() {
    sky.id = LinkProgram(kSkyVs, kSkyFs);
    mesh.id = LinkProgram(kMeshVs, kMeshFs);
    // Must follow the order in which MeshUniforms declares its members.
    meshUniforms = {mesh.Loc("uModel"),     mesh.Loc("uViewProj"),   mesh.Loc("uNormalMatrix"),
                    mesh.Loc("uTint"),      mesh.Loc("uCameraPos"),  mesh.Loc("uKeyDir"),
                    mesh.Loc("uKeyColour"), mesh.Loc("uSkyAmbient"), mesh.Loc("uGroundAmbient"),
                    mesh.Loc("uRimColour"), mesh.Loc("uRimPower"),   mesh.Loc("uWrap"),
                    mesh.Loc("uSpecular"),  mesh.Loc("uShininess")};
    shadow.id = LinkProgram(kShadowVs, kShadowFs);
    particle.id = LinkProgram(kParticleVs, kParticleFs);
    ui.id = LinkProgram(kUiVs, UiFragmentShader(true, true).c_str());

    glGenVertexArrays(1, &emptyVao);
    const float corners[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glEnableVertexAttribArray(0);
    // The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, here
    // still quadVbo. That is why the order of buffer binds and pointer calls matters throughout
    // this setup.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glEnableVertexAttribArray(0);
    // quadVbo is still bound, so the corners come from there. The attributes after the next bind
    // come from particleVbo.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    const auto stride = static_cast<GLsizei>(sizeof(Particle));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Particle, pos)));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex, so the
    // four corners of a sprite share one Particle.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Particle, size)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Particle, colour)));
    glVertexAttribDivisor(3, 1);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    // particleVbo was bound last, so the corner buffer has to be bound again before attribute 0 is
    // set.
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // UiInstance is fed to the shader as a plain run of vec4s at locations 1 and up. Its fields
    // must therefore stay in the order of the iQuad to iModes inputs in kUiVs. The assertion
    // checks the size and cannot notice swapped fields.
    constexpr GLuint kUiVec4s = sizeof(UiInstance) / sizeof(glm::vec4);
    static_assert(sizeof(UiInstance) == kUiVec4s * sizeof(glm::vec4));
    for (GLuint i = 0; i < kUiVec4s; ++i) {
      glEnableVertexAttribArray(1 + i);
      glVertexAttribPointer(
          1 + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(UiInstance)),
          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i * sizeof(glm::vec4))));
      glVertexAttribDivisor(1 + i, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    uiViewport = InitUi(ui);
    glUseProgram(0);
    // The compiler's own tables (its built-in functions, several MB on a software driver) are not
    // needed between compiles: a later compile makes them again.
    glReleaseShaderCompiler();
  }

  // Points the sampler at texture unit 0, the unit FlushUi binds to. Uniform values stay with the
  // program, so once is enough. In the panel shader the sampler is unused and its location may be
  // -1, which GL ignores. Leaves the program in use; callers reset it.
  static GLint InitUi(const Program& p) {
    glUseProgram(p.id);
    glUniform1i(p.Loc("uTexture"), 0);
    return p.Loc("uViewport");
  }

  // Compiles the cheaper programs on the first call and returns at once on later ones. Turning the
  // fast set off keeps them, so turning it on again costs no compile.
  void MakeFast() {
    if (skyStrip.id != 0) return;
    skyStrip.id = LinkProgram(kSkyStripVs, kSkyStripFs);
    uiPanel.id = LinkProgram(kUiVs, UiFragmentShader(false, false).c_str());
    uiText.id = LinkProgram(kUiVs, UiTextFragmentShader().c_str());
    uiPanelViewport = InitUi(uiPanel);
    uiTextViewport = InitUi(uiText);
    glUseProgram(0);
    glReleaseShaderCompiler();
  }

  // The GL context must still be current. The fast programs may not have been made, in which case
  // their ids are 0.
  ~Programs() {
    for (Program* p : {&sky, &mesh, &shadow, &particle, &ui, &skyStrip, &uiPanel, &uiText})
      if (p->id != 0) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &particleVbo);
  }
};

// Everything one UI quad can be; the public calls fill in what they need.
struct GlRenderer::UiDraw {
  // In pixels from the target's top left corner, y downwards. It is the shape itself; DrawUi
  // widens the drawn area for the blur.
  Rect rect;
  float radius = 0.f;
  float blur = 0.f;
  glm::vec4 top{1.f};
  glm::vec4 bottom{1.f};
  glm::vec4 border{0.f};
  float borderWidth = 0.f;
  int fill = 0;
  // The filled share, 0 to 1. It has an effect when `fill` is not 0.
  float amount = 1.f;
  FillOrigin origin = FillOrigin::Left;
  // Read for radial fills only.
  bool clockwise = true;
  // Not owned, and null for a plain quad. The queue keeps just the GL name, so the texture has to
  // exist until the batch is flushed.
  const Texture* texture = nullptr;
  glm::vec4 uv{0.f, 0.f, 1.f, 1.f};
  // The texture is a text mask: `top` is the fill's colour, `border` the outline's, `bottom.a` the
  // opacity of the whole.
  bool mask = false;
};

// ---- Texture ----

Texture::~Texture() {
  if (id_ != 0) glDeleteTextures(1, &id_);
}

// The source is left with id 0, so its destructor has nothing to delete and the GL texture keeps
// exactly one owner.
Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    // The old texture has to go before its id is overwritten, otherwise nothing could delete it
    // any more. The self-assignment check above keeps this from deleting the texture being moved.
    if (id_ != 0) glDeleteTextures(1, &id_);
    id_ = std::exchange(other.id_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

// Makes an RGBA texture with premultiplied alpha, which the blending in Use expects. Straight
// alpha is converted in a copy, so the caller's pixels stay as they are. Null pixels allocate a
// texture with undefined contents, as render targets need. A size of zero or less gives an empty
// texture.
Texture Texture::FromRgba(int width, int height, const std::uint8_t* rgba, bool premultiplied) {
  Texture t;
  if (width <= 0 || height <= 0) return t;
  std::vector<std::uint8_t> converted;
  if (rgba != nullptr && !premultiplied) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    converted.assign(rgba, rgba + n * 4);
    for (size_t i = 0; i < n; ++i) {
      std::uint8_t* p = converted.data() + i * 4;
      // Adding 127 before the division rounds to the nearest value: 200 at alpha 128 gives (25600
      // + 127) / 255 = 100. Alpha itself, p[3], is left alone.
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((p[k] * p[3] + 127) / 255);
    }
    rgba = converted.data();
  }
  return Upload(width, height, GL_RGBA8, GL_RGBA, rgba);
}

// Two coverages per pixel: red for the glyphs' fill and green for their outline, coloured later by
// TextColour. They are not colours, so nothing is premultiplied. Null pixels allocate an atlas
// page.
Texture Texture::FromRg(int width, int height, const std::uint8_t* rg) {
  if (width <= 0 || height <= 0) return {};
  return Upload(width, height, GL_RG8, GL_RG, rg);
}

Texture Texture::Upload(int width, int height, unsigned internalFormat, unsigned format, const void* pixels) {
  Texture t;
  glGenTextures(1, &t.id_);
  t.width_ = width;
  t.height_ = height;
  glBindTexture(GL_TEXTURE_2D, t.id_);
  // Rows are tightly packed. With GL's default alignment of 4, a two-byte format 5 pixels wide
  // would be read as 12 bytes a row instead of 10, and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
  // texture would be incomplete and would not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// A file that cannot be read is logged and gives an empty texture, not an exception, so drawing
// can go on without the picture.
Texture Texture::LoadFile(const std::string& path, const LogFn& log) {
  int w = 0;
  int h = 0;
  int channels = 0;
  // The last argument makes stb_image deliver four channels whatever the file holds, as FromRgba
  // expects. `channels` merely receives the file's own count.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const std::string line = "Texture: cannot load '" + path + "': " + stbi_failure_reason();
    if (log) {
      log(line);
    } else {
      SDL_Log("%s", line.c_str());
    }
    return {};
  }
  Texture t = FromRgba(w, h, pixels);
  stbi_image_free(pixels);
  return t;
}

// ---- RenderTarget ----

RenderTarget::~RenderTarget() {
  Release();
}

// The ids are exchanged for 0 so that the source's Release finds nothing to delete.
RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : colour_(std::move(other.colour_)),
      drawFbo_(std::exchange(other.drawFbo_, 0)),
      resolveFbo_(std::exchange(other.resolveFbo_, 0)),
      colourRb_(std::exchange(other.colourRb_, 0)),
      depthRb_(std::exchange(other.depthRb_, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
  if (this != &other) {
    Release();
    colour_ = std::move(other.colour_);
    drawFbo_ = std::exchange(other.drawFbo_, 0);
    resolveFbo_ = std::exchange(other.resolveFbo_, 0);
    colourRb_ = std::exchange(other.colourRb_, 0);
    depthRb_ = std::exchange(other.depthRb_, 0);
  }
  return *this;
}

// Zeroes the ids after deleting, so it can run again, as it does when a failed Create is followed
// by the destructor.
void RenderTarget::Release() {
  if (drawFbo_ != 0) glDeleteFramebuffers(1, &drawFbo_);
  if (resolveFbo_ != 0) glDeleteFramebuffers(1, &resolveFbo_);
  if (colourRb_ != 0) glDeleteRenderbuffers(1, &colourRb_);
  if (depthRb_ != 0) glDeleteRenderbuffers(1, &depthRb_);
  drawFbo_ = resolveFbo_ = colourRb_ = depthRb_ = 0;
  colour_ = Texture{};
}

// Without samples, one framebuffer draws straight into the texture. With samples, drawing goes to
// a multisampled renderbuffer, and resolveFbo_ holds the texture that ResolveBound copies into. An
// incomplete framebuffer or a size of zero or less gives an empty target.
RenderTarget RenderTarget::Create(int width, int height, int samples) {
  RenderTarget t;
  if (width <= 0 || height <= 0) return t;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for more samples than the driver reports would be a GL error, so the request is lowered
  // to the limit.
  samples = std::clamp(samples, 0, static_cast<int>(maxSamples));

  // The binding is put back at the end, so a target can be created while another one is being
  // drawn into.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  t.colour_ = Texture::FromRgba(width, height, nullptr, true);

  GLuint textureFbo = 0;
  glGenFramebuffers(1, &textureFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, textureFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour_.Id(), 0);
  bool complete = true;
  if (samples > 0) {
    // The check applies to the bound framebuffer, so the one with the texture has to be tested
    // before the multisampled one is bound.
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    t.resolveFbo_ = textureFbo;
    glGenFramebuffers(1, &t.drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo_);
    glGenRenderbuffers(1, &t.colourRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colourRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colourRb_);
  } else {
    t.drawFbo_ = textureFbo;
  }
  glGenRenderbuffers(1, &t.depthRb_);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depthRb_);
  // With 0 samples this allocates ordinary storage, so one call serves both cases. The count must
  // match the colour attachment's, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthRb_);
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) t.Release();
  return t;
}

// ---- GlRenderer ----

GlRenderer::GlRenderer(RendererOptions options)
    : options_(std::move(options)), programs_(std::make_unique<Programs>()) {
  font_ = std::make_unique<Font>(options_.fontPath, options_.log);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  // Text pushes its new entry before trimming the cache and then returns the front. A capacity of
  // 0 would drop that very entry and leave the list empty.
  if (options_.textCacheCapacity == 0) options_.textCacheCapacity = 1;
}

GlRenderer::~GlRenderer() {
  // The index holds iterators into the list, so it goes first.
  textIndex_.clear();
  textLru_.clear();
  meshes_.Clear();
}

void GlRenderer::Log(const std::string& line) const {
  if (options_.log) {
    options_.log(line);
  } else {
    SDL_Log("%s", line.c_str());
  }
}

// Sets the depth, culling, blending and offset state for one kind of drawing. Each call writes all
// of them, so a draw does not depend on the one before it. The sky is not depth tested and covers
// what is already there, so it has to be drawn before the scene.
void GlRenderer::Use(State state) {
  const bool depthTest = state == State::Opaque || state == State::Transparent || state == State::Decal ||
                         state == State::ParticlesAlpha || state == State::ParticlesAdditive;
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Only opaque meshes write depth. Translucent surfaces, shadows and particles are hidden by them
  // but do not hide one another.
  glDepthMask(state == State::Opaque ? GL_TRUE : GL_FALSE);
  if (state == State::Opaque) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (state == State::Opaque || state == State::Sky) {
    glDisable(GL_BLEND);
  } else {
    // Every shader writes premultiplied alpha; additive sprites write alpha 0.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  if (state == State::Decal) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the shadow's depth towards the viewer so that it wins against the ground it lies on.
    glPolygonOffset(-1.f, -4.f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

// Starts a frame on the screen. What was still queued or unresolved from the previous frame is
// finished first.
void GlRenderer::BeginFrame(int width, int height, glm::vec4 clearColour, bool clear) {
  FlushUi();
  // True on the second call only. Fast shaders asked for before the first frame are compiled here,
  // once that frame has been drawn.
  if (framesBegun_++ == 1 && wantFast_) SetFastShaders(true);
  stats_ = {};
  // Must come before targetSize_ changes: the resolve copies an area of that size, and it has to
  // be the old target's.
  ResolveBound();
  // At least one pixel, because the UI vertex shader divides by the size and a minimised window
  // may report 0.
  screenSize_ = {std::max(width, 1), std::max(height, 1)};
  targetSize_ = screenSize_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenSize_.x, screenSize_.y);
  if (clear) Clear(clearColour);
}

void GlRenderer::Clear(glm::vec4 colour) {
  FlushUi();
  // glClear obeys the depth mask, which most drawing states leave off. Without this the old depths
  // would survive the clear.
  glDepthMask(GL_TRUE);
  // Premultiplied like the shaders' output: (1, 0.5, 0, 0.5) is cleared as (0.5, 0.25, 0, 0.5).
  glClearColor(colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a);
  glClearDepthf(1.f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlRenderer::SetFastShaders(bool on) {
  wantFast_ = on;
  // Their programs are made after the first frame: it does not wait for them.
  if (on == fast_ || (on && framesBegun_ == 0)) return;
  // Queued quads were sorted into batches under the old setting, so they are drawn before it
  // changes.
  FlushUi();
  if (on) programs_->MakeFast();
  fast_ = on;
}

void GlRenderer::DrawSky(glm::vec4 topColour, glm::vec4 bottomColour) {
  FlushUi();
  Use(State::Sky);
  const auto& p = fast_ ? programs_->skyStrip : programs_->sky;
  glUseProgram(p.id);
  glUniform4fv(p.Loc("uTop"), 1, glm::value_ptr(topColour));
  glUniform4fv(p.Loc("uBottom"), 1, glm::value_ptr(bottomColour));
  glBindVertexArray(programs_->emptyVao);
  if (fast_) {
    // Bands few enough to cost nothing per vertex, many enough that the curve and glow stay smooth.
    constexpr int kBands = 48;
    glUniform1f(p.Loc("uBands"), static_cast<float>(kBands));
    // 48 bands have 49 boundary lines with two vertices each, 98 in all.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (kBands + 1));
  } else {
    // The three vertex ids become (-1,-1), (3,-1) and (-1,3) in clip space. This one triangle
    // covers the whole screen and the rest is clipped.
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
}

void GlRenderer::SetCamera(const glm::mat4& view, const glm::mat4& projection) {
  view_ = view;
  projection_ = projection;
  // The last column of the inverted view matrix is the camera's position in the world. Highlights,
  // rim light and particle sorting use it.
  cameraPos_ = glm::vec3(glm::inverse(view)[3]);
}

// The angle is the vertical one. It is kept off 0 and 180 degrees, where the projection
// degenerates, and the aspect is kept above 0 because it is divided by.
glm::mat4 GlRenderer::Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspective(glm::radians(std::clamp(fovDegrees, 1.f, 179.f)), std::max(aspect, 1e-4f),
                          nearPlane, farPlane);
}

void GlRenderer::DrawMesh(const Mesh& mesh, const glm::mat4& model, glm::vec4 tint) {
  if (mesh.IndexCount() == 0 || tint.a <= 0.f) return;
  FlushUi();
  // Any tint below full alpha selects blending without depth writes or culling. Such meshes are
  // not sorted here, so the caller draws them after the opaque ones and from far to near.
  Use(tint.a < 1.f ? State::Transparent : State::Opaque);
  // A mirroring view (the scene cameras' convention) or model turns counter-clockwise triangles clockwise
  // on screen; the front face follows, so culling and gl_FrontFacing stay right.
  const bool mirrored = glm::determinant(glm::mat3(view_)) * glm::determinant(glm::mat3(model)) < 0.f;
  // Has to come after Use, which sets the counter-clockwise default for opaque meshes. Mirroring
  // by both the view and the model cancels out: -1 * -1 is positive and the front stays
  // counter-clockwise.
  glFrontFace(mirrored ? GL_CW : GL_CCW);
  glUseProgram(programs_->mesh.id);
  const Programs::MeshUniforms& u = programs_->meshUniforms;
  const glm::mat4 viewProj = projection_ * view_;
  // The inverse transpose keeps normals at right angles to their surface under uneven scaling.
  // Stretching x by 2 has to halve a normal's x, where the model matrix itself would double it.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(u.tint, 1, glm::value_ptr(tint));
  glUniform3fv(u.cameraPos, 1, glm::value_ptr(cameraPos_));
  const Lighting& l = lighting_;
  // Normalising a zero vector would give NaN and spoil the whole lighting sum, so an unset
  // direction means light from straight above.
  const glm::vec3 key =
      glm::length(l.keyDirection) > 0.f ? glm::normalize(l.keyDirection) : glm::vec3(0, 1, 0);
  glUniform3fv(u.keyDir, 1, glm::value_ptr(key));
  glUniform3fv(u.keyColour, 1, glm::value_ptr(l.keyColour));
  glUniform3fv(u.skyAmbient, 1, glm::value_ptr(l.skyAmbient));
  glUniform3fv(u.groundAmbient, 1, glm::value_ptr(l.groundAmbient));
  glUniform3fv(u.rimColour, 1, glm::value_ptr(l.rimColour));
  glUniform1f(u.rimPower, l.rimPower);
  glUniform1f(u.wrap, l.wrap);
  glUniform1f(u.specular, l.specular);
  // pow(0, 0) is undefined in GLSL, and max(dot(n, h), 0.0) does reach 0 in the shader, so the
  // exponent stays at 1 or more.
  glUniform1f(u.shininess, std::max(l.shininess, 1.f));
  glBindVertexArray(mesh.Vao());
  glDrawElements(GL_TRIANGLES, mesh.IndexCount(), GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::DrawShadow(glm::vec3 groundPos, float radius, float alpha) {
  if (radius <= 0.f || alpha <= 0.f) return;
  FlushUi();
  Use(State::Decal);
  const auto& p = programs_->shadow;
  glUseProgram(p.id);
  const glm::mat4 viewProj = projection_ * view_;
  // The small lift works together with the polygon offset in Use to keep the disc from flickering
  // against flat ground.
  const glm::vec3 centre = groundPos + glm::vec3(0.f, 0.002f, 0.f);
  glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(p.Loc("uCentre"), 1, glm::value_ptr(centre));
  glUniform1f(p.Loc("uRadius"), radius);
  glUniform3fv(p.Loc("uColour"), 1, glm::value_ptr(lighting_.shadowColour));
  glUniform1f(p.Loc("uAlpha"), std::min(alpha, 1.f));
  glBindVertexArray(programs_->quadVao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Additive sprites are sent in the order given, since adding gives the same sum in any order.
// Others are sorted in a copy, so the caller's array stays as it was.
void GlRenderer::DrawParticles(std::span<const Particle> particles, ParticleBlend blend) {
  if (particles.empty()) return;
  FlushUi();
  const bool additive = blend == ParticleBlend::Additive;
  std::vector<Particle> sorted;
  if (!additive) {
    // Far to near, so overlapping soft sprites blend in the right order.
    sorted.assign(particles.begin(), particles.end());
    // The third row of the view matrix points backwards out of the camera, so its negative is the
    // viewing direction. Sorting goes by depth along it, not by straight distance. Equal depths
    // keep the caller's order, so such sprites do not swap from frame to frame.
    const glm::vec3 forward = -glm::vec3(view_[0][2], view_[1][2], view_[2][2]);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Particle& a, const Particle& b) {
      return glm::dot(a.pos - cameraPos_, forward) > glm::dot(b.pos - cameraPos_, forward);
    });
    // The span now points into `sorted`, which is declared outside this block so that it lives
    // until the upload below.
    particles = sorted;
  }
  Use(additive ? State::ParticlesAdditive : State::ParticlesAlpha);
  const auto& p = programs_->particle;
  glUseProgram(p.id);
  const glm::mat4 viewProj = projection_ * view_;
  // The first two rows of the view matrix are the camera's right and up axes in world space. glm
  // indexes columns first, so a row is picked out across three columns.
  const glm::vec3 right(view_[0][0], view_[1][0], view_[2][0]);
  const glm::vec3 up(view_[0][1], view_[1][1], view_[2][1]);
  glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(p.Loc("uRight"), 1, glm::value_ptr(right));
  glUniform3fv(p.Loc("uUp"), 1, glm::value_ptr(up));
  glUniform1f(p.Loc("uAdditive"), additive ? 1.f : 0.f);
  glBindBuffer(GL_ARRAY_BUFFER, programs_->particleVbo);
  // Handing over a fresh buffer each time lets the driver keep the old contents for draws still
  // under way instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size_bytes()), particles.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(programs_->particleVao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
}

// Finishes drawing into the bound target: queued quads go out while it is still bound, then a
// multisampled picture is averaged into its texture. The framebuffer bindings are left split
// between reading and drawing, so callers bind what they need next.
void GlRenderer::ResolveBound() {
  FlushUi();
  if (boundDraw_ != 0 && boundResolve_ != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, boundDraw_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, boundResolve_);
    // A multisampled source requires both rectangles to be the same, so the resolve cannot scale.
    // BlitToScreen does the scaling afterwards from the resolved picture.
    glBlitFramebuffer(0, 0, targetSize_.x, targetSize_.y, 0, 0, targetSize_.x, targetSize_.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  boundDraw_ = 0;
  boundResolve_ = 0;
}

void GlRenderer::BindTarget(const RenderTarget& target) {
  if (!target.Valid()) {
    Log("GlRenderer: cannot draw into an invalid render target; drawing stays where it was");
    return;
  }
  // Resolves the previous target while targetSize_ still holds its size. Setting the new size
  // first would copy the wrong area.
  ResolveBound();
  boundDraw_ = target.drawFbo_;
  boundResolve_ = target.resolveFbo_;
  targetSize_ = {target.Width(), target.Height()};
  glBindFramebuffer(GL_FRAMEBUFFER, boundDraw_);
  glViewport(0, 0, targetSize_.x, targetSize_.y);
}

void GlRenderer::BindScreen() {
  ResolveBound();
  targetSize_ = screenSize_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenSize_.x, screenSize_.y);
}

// Stretches the target's picture over a rectangle of the screen. x and y count from the bottom
// left, as GL does, unlike the UI calls. The screen stays bound afterwards.
void GlRenderer::BlitToScreen(const RenderTarget& target, int x, int y, int width, int height) {
  if (!target.Valid()) return;
  FlushUi();
  // If the target is the one being drawn into, this resolves it first, so the copy below reads the
  // finished picture.
  BindScreen();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.resolveFbo_ != 0 ? target.resolveFbo_ : target.drawFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, target.Width(), target.Height(), x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- UI ----

void GlRenderer::DrawUi(const UiDraw& d) {
  // Also keeps kUiVs from dividing by a shape size of 0.
  if (d.rect.w <= 0.f || d.rect.h <= 0.f) return;
  const bool textured = d.texture != nullptr && d.texture->Valid();
  // A quad with another texture than the queued ones ends their batch; untextured quads join any batch.
  if (textured && uiBatchTexture_ != 0 && uiBatchTexture_ != d.texture->Id()) FlushUi();
  if (fast_) {
    // With the fast shaders a batch also shares its shader: a quad of another kind ends it.
    const bool plain = d.fill == 0;
    // The text shader leaves out rounded corners, blur and borders, so a textured quad that has
    // one of them needs the full shader. A border counts when it has both width and opacity.
    const bool square = d.radius <= 0.f && d.blur <= 0.f && !(d.border.a > 0.f && d.borderWidth > 0.f);
    const UiKind kind = !plain      ? UiKind::Full
                        : !textured ? UiKind::Panel
                        : square    ? UiKind::Text
                                    : UiKind::Full;
    // Text drawn alternately with plain panels therefore costs one draw per change of kind here.
    // The full shader would take them in one batch.
    if (kind != uiBatchKind_ && !uiBatch_.empty()) FlushUi();
    uiBatchKind_ = kind;
  }
  // Set for textured quads only, so a plain quad queued between two texts does not make the batch
  // forget its texture.
  if (textured) uiBatchTexture_ = d.texture->Id();
  const glm::vec2 half(d.rect.w * 0.5f, d.rect.h * 0.5f);
  const glm::vec2 centre(d.rect.x + half.x, d.rect.y + half.y);
  const float pad = d.blur;
  UiInstance& q = uiBatch_.emplace_back();
  // The blur fades out over `blur` pixels beyond the edge, so the drawn quad grows by that much on
  // each side while the shape stays put. A rect at x 10, 100 wide, with blur 8 is drawn from x 2
  // with width 116.
  q.quad = {d.rect.x - pad, d.rect.y - pad, d.rect.w + 2.f * pad, d.rect.h + 2.f * pad};
  q.shape = {centre.x, centre.y, half.x, half.y};
  // A radius beyond half the shorter side would break the distance function: 30 on a 40 by 20 rect
  // becomes 10, giving round ends. An invisible border gets width 0 so that the shader skips it.
  q.params = {std::clamp(d.radius, 0.f, std::min(half.x, half.y)), d.blur,
              d.border.a > 0.f ? std::max(d.borderWidth, 0.f) : 0.f, d.amount};
  q.top = d.top;
  q.bottom = d.bottom;
  q.border = d.border;
  q.uv = d.uv;
  // Codes read by kUiFsBody. The origin goes over as the enumerator's number: the shader takes 0
  // as left, 1 as right, 2 as bottom and 3 as top, so the enum must keep that order.
  q.modes = {static_cast<float>(d.fill), static_cast<float>(static_cast<int>(d.origin)),
             d.clockwise ? 1.f : 0.f,
             !textured ? 0.f
             : d.mask  ? 2.f
                       : 1.f};
  ++stats_.uiQuads;
}

// Sends the queued quads in one instanced draw, in the order they were queued. State and target
// size are applied now, not when a quad was queued. That is why whatever changes the target, the
// shaders or a queued texture has to flush beforehand.
void GlRenderer::FlushUi() {
  if (uiBatch_.empty()) return;
  Use(State::Ui);
  const Programs& all = *programs_;
  const bool fast = fast_ && uiBatchKind_ != UiKind::Full;
  const bool text = uiBatchKind_ == UiKind::Text;
  glUseProgram(!fast ? all.ui.id : text ? all.uiText.id : all.uiPanel.id);
  glUniform2f(!fast  ? all.uiViewport
              : text ? all.uiTextViewport
                     : all.uiPanelViewport,
              static_cast<float>(targetSize_.x), static_cast<float>(targetSize_.y));
  glActiveTexture(GL_TEXTURE0);
  // A batch of plain quads binds texture 0, which is harmless because their texture mode keeps the
  // shader from sampling.
  glBindTexture(GL_TEXTURE_2D, uiBatchTexture_);
  glBindBuffer(GL_ARRAY_BUFFER, programs_->uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBatch_.size() * sizeof(UiInstance)),
               uiBatch_.data(), GL_STREAM_DRAW);
  glBindVertexArray(programs_->uiVao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(uiBatch_.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ++stats_.uiDraws;
  uiBatch_.clear();
  uiBatchTexture_ = 0;
}

// For callers that issue their own GL commands or change a texture that queued quads still use.
void GlRenderer::Flush() {
  FlushUi();
}

void GlRenderer::DrawRect(Rect rect, glm::vec4 colour, float cornerRadius, glm::vec4 borderColour,
                          float borderWidth) {
  UiDraw d;
  d.rect = rect;
  d.radius = cornerRadius;
  d.top = d.bottom = colour;
  d.border = borderColour;
  d.borderWidth = borderWidth;
  DrawUi(d);
}

void GlRenderer::DrawRectShadow(Rect rect, float cornerRadius, float blur, glm::vec4 colour) {
  UiDraw d;
  d.rect = rect;
  d.radius = cornerRadius;
  // A blur of 0 would select the hard edge in the shader, so the smallest shadow still has a
  // one-pixel soft rim, half a pixel to either side.
  d.blur = std::max(blur, 0.5f);
  d.top = d.bottom = colour;
  DrawUi(d);
}

void GlRenderer::DrawGradientRect(Rect rect, glm::vec4 topColour, glm::vec4 bottomColour, float cornerRadius,
                                  glm::vec4 borderColour, float borderWidth) {
  UiDraw d;
  d.rect = rect;
  d.radius = cornerRadius;
  d.top = topColour;
  d.bottom = bottomColour;
  d.border = borderColour;
  d.borderWidth = borderWidth;
  DrawUi(d);
}

// `uv` holds the left, top, right and bottom of the part shown, in 0 to 1. `colour` multiplies the
// picture, so white leaves it as it is. An empty texture draws nothing, where DrawFilled falls
// back to plain colour.
void GlRenderer::DrawImage(const Texture& texture, Rect rect, glm::vec4 colour, glm::vec4 uv,
                           float cornerRadius) {
  if (!texture.Valid()) return;
  UiDraw d;
  d.rect = rect;
  d.radius = cornerRadius;
  d.top = d.bottom = colour;
  d.texture = &texture;
  d.uv = uv;
  DrawUi(d);
}

// The whole picture, (0, 0, 1, 1), becomes (0, 1, 1, 0), which turns it upright. A multisampled
// target shows what was last resolved, so drawing has to have left it first.
void GlRenderer::DrawImage(const RenderTarget& target, Rect rect, glm::vec4 colour, glm::vec4 uv,
                           float cornerRadius) {
  // GL keeps the target's first row at the bottom.
  DrawImage(target.ColourTexture(), rect, colour, glm::vec4(uv.x, 1.f - uv.y, uv.z, 1.f - uv.w),
            cornerRadius);
}

// Draws the part of a shape that a progress value covers. The shape keeps its full size and the
// shader masks the rest: 0.25 on a horizontal bar 200 pixels wide puts the edge at 50 pixels,
// softened over one pixel. A null or empty texture gives a plain coloured fill.
void GlRenderer::DrawFilled(Rect rect, glm::vec4 colour, float cornerRadius, FillMethod method,
                            float fillAmount, FillOrigin origin, bool clockwise, const Texture* texture) {
  if (!(fillAmount > 0.f)) return;  // also drops NaN
  UiDraw d;
  d.rect = rect;
  d.radius = cornerRadius;
  d.top = d.bottom = colour;
  // The numbers are the fill codes listed beside iModes in kUiVs.
  d.fill = method == FillMethod::Horizontal ? 1 : method == FillMethod::Vertical ? 2 : 3;
  d.amount = std::min(fillAmount, 1.f);
  d.origin = origin;
  d.clockwise = clockwise;
  d.texture = texture;
  DrawUi(d);
}

void GlRenderer::DrawCircle(glm::vec2 centre, float radius, glm::vec4 colour, glm::vec4 borderColour,
                            float borderWidth) {
  // A square whose corner radius is half its side is a circle, so no shader of its own is needed.
  DrawRect({centre.x - radius, centre.y - radius, 2.f * radius, 2.f * radius}, colour, radius, borderColour,
           borderWidth);
}

// ---- text ----

bool GlRenderer::PlaceInAtlas(TextEntry& entry, const TextMask& mask) {
  // A transparent pixel around every mask keeps filtering from reaching its neighbours.
  const int w = mask.width + 2;
  const int h = mask.height + 2;
  // Such a mask fits no page, even an empty one. Text then gives it a texture of its own.
  if (w > kAtlasPageSize || h > kAtlasPageSize) return false;
  // Masks stand side by side on shelves as high as their tallest mask. With the cursor at 1000, a
  // mask 40 wide would end at 1040, past 1024, so a new shelf opens below. The page is changed
  // even when the answer is no, which does not matter because the caller then leaves that page.
  const auto fits = [&](AtlasPage& page) {
    if (page.cursorX + w > kAtlasPageSize) {
      page.shelfY += page.shelfHeight;
      page.cursorX = 0;
      page.shelfHeight = 0;
    }
    return page.shelfY + h <= kAtlasPageSize;
  };
  if (atlas_.empty() || !fits(atlas_[openPage_])) {
    if (atlas_.size() < kAtlasPages) {
      // The new page's pixels are undefined. That does not show, because a mask is uploaded
      // together with its own empty border.
      atlas_.push_back({Texture::FromRg(kAtlasPageSize, kAtlasPageSize, nullptr)});
      openPage_ = atlas_.size() - 1;
    } else {
      // The page after the open one is the one filled longest ago.
      openPage_ = (openPage_ + 1) % atlas_.size();
      FlushUi();  // queued texts may still sample what is overwritten now
      const int dropped = static_cast<int>(openPage_);
      for (auto it = textLru_.begin(); it != textLru_.end();) {
        if (it->page == dropped) {
          // The key lives in the list entry, so the index has to be cleared before that entry is
          // erased. Texts dropped here are rendered again when next drawn.
          textIndex_.erase(it->key);
          it = textLru_.erase(it);
        } else {
          ++it;
        }
      }
      AtlasPage& page = atlas_[openPage_];
      // Only the positions are reset. Old pixels stay until new masks, borders included, overwrite
      // them.
      page.shelfY = page.shelfHeight = page.cursorX = 0;
    }
  }
  AtlasPage& page = atlas_[openPage_];
  // Without a usable page the text falls back to a texture of its own.
  if (!page.texture.Valid()) return false;
  std::vector<std::uint8_t> padded(static_cast<size_t>(w) * static_cast<size_t>(h) * 2, 0);
  const size_t row = static_cast<size_t>(mask.width) * 2;
  // Copies each row one pixel in and one row down into the zeroed block. For a mask 10 wide the
  // block is 12 wide, and row 0 starts at byte (1 * 12 + 1) * 2 = 26.
  for (int y = 0; y < mask.height; ++y)
    std::copy_n(mask.coverage.data() + static_cast<size_t>(y) * row, row,
                padded.data() + (static_cast<size_t>(y + 1) * static_cast<size_t>(w) + 1) * 2);
  glBindTexture(GL_TEXTURE_2D, page.texture.Id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, page.cursorX, page.shelfY, w, h, GL_RG, GL_UNSIGNED_BYTE, padded.data());
  entry.page = static_cast<int>(openPage_);
  // The slot leaves out the border, so it is exactly the mask's size. The cursor below moves on by
  // the bordered width.
  entry.slot = {page.cursorX + 1, page.shelfY + 1, mask.width, mask.height};
  page.cursorX += w;
  page.shelfHeight = std::max(page.shelfHeight, h);
  return true;
}

// Finds or renders the mask of one text and moves it to the front of the cache. The reference is
// good until a later call drops the entry, so use it before asking for another text.
const GlRenderer::TextEntry& GlRenderer::Text(std::string_view utf8, int size, TextAlign align,
                                              int outlinePx) {
  std::string key(utf8);
  // Separates the text from the numbers. Without it "A1" at size 2 and "A" at size 12 would share
  // the key "A12:0:0".
  key.push_back('\0');
  key +=
      std::to_string(size) + ':' + std::to_string(outlinePx) + ':' + std::to_string(static_cast<int>(align));
  if (auto it = textIndex_.find(key); it != textIndex_.end()) {
    // Splicing moves the node without copying it, so the iterator in the index stays valid.
    textLru_.splice(textLru_.begin(), textLru_, it->second);
    return *it->second;
  }
  TextEntry entry;
  entry.key = key;
  const TextMask mask = font_->RenderMask(utf8, size, align, outlinePx);
  entry.outlinePx = mask.coverage.empty() ? 0 : outlinePx;
  // The size callers lay out with leaves out the outline, so adding one does not shift a text. A
  // mask of 56 by 24 with a 3 pixel outline counts as 50 by 18. A text without a mask, such as
  // blanks, still reports its measured size.
  entry.size = mask.coverage.empty() ? font_->Measure(utf8, size)
                                     : glm::ivec2(mask.width - 2 * outlinePx, mask.height - 2 * outlinePx);
  // The entry is kept without a texture. DrawText then returns its size and draws nothing.
  if (mask.width > maxTextureSize_ || mask.height > maxTextureSize_) {
    Log("GlRenderer: text too large to draw (" + std::to_string(mask.width) + "x" +
        std::to_string(mask.height) + " px)");
  } else if (!mask.coverage.empty() && !PlaceInAtlas(entry, mask)) {
    entry.texture = Texture::FromRg(mask.width, mask.height, mask.coverage.data());
  }
  // Failures stay cached too, so a bad string logs once rather than every frame.
  textLru_.push_front(std::move(entry));
  textIndex_[key] = textLru_.begin();
  while (textLru_.size() > options_.textCacheCapacity) {
    // Popping the entry deletes its own texture, so quads still queued with it have to be drawn
    // first. Entries in the atlas need no flush: their pixels stay on the page until it is reused.
    if (textLru_.back().texture.Valid() && textLru_.back().texture.Id() == uiBatchTexture_) FlushUi();
    textIndex_.erase(textLru_.back().key);
    textLru_.pop_back();
  }
  return textLru_.front();
}

// Returns the laid-out size without the outline, even if the text turns out to be invisible, so
// callers can place things after it. x is the left edge, middle or right edge depending on
// `align`, and y is the top.
glm::vec2 GlRenderer::DrawText(std::string_view utf8, float x, float y, float pixelSize, glm::vec4 colour,
                               TextAlign align, glm::vec4 outlineColour, float outlinePx, float opacity) {
  // Written as a negated comparison so that a NaN size is refused as well.
  if (utf8.empty() || !font_->IsOpen() || !(pixelSize > 0.f)) return {0.f, 0.f};
  // Sizes are rounded to whole pixels, so a text growing smoothly adds one cache entry per pixel
  // size, not one per frame.
  const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
  const int outline = outlineColour.a > 0.f && outlinePx > 0.f
                          ? std::clamp(static_cast<int>(std::lround(outlinePx)), 0, 32)
                          : 0;
  const TextEntry& e = Text(utf8, size, align, outline);
  const glm::vec2 layout(e.size);
  // A page of 0 or more means the mask sits in the atlas. Otherwise the entry has its own texture,
  // which may be empty.
  const Texture* texture = e.page >= 0 ? &atlas_[static_cast<size_t>(e.page)].texture : &e.texture;
  if (!texture->Valid()) return layout;
  float left = x;
  if (align == TextAlign::Centre) left = x - layout.x * 0.5f;
  if (align == TextAlign::Right) left = x - layout.x;
  if (!(opacity > 0.f)) return layout;
  // The colours go to the shader in 0..1 (out of range alpha once wrapped bytes; NaN draws nothing).
  const auto unit = [](glm::vec4 c) {
    for (int i = 0; i < 4; ++i) c[i] = std::isfinite(c[i]) ? std::clamp(c[i], 0.f, 1.f) : 0.f;
    return c;
  };
  UiDraw d;
  // Whole pixels keep glyphs crisp.
  d.rect = {std::round(left) - static_cast<float>(e.outlinePx),
            std::round(y) - static_cast<float>(e.outlinePx),
            static_cast<float>(e.page < 0 ? texture->Width() : e.slot.z),
            static_cast<float>(e.page < 0 ? texture->Height() : e.slot.w)};
  d.texture = texture;
  d.mask = true;
  d.top = unit(colour);
  d.border = e.outlinePx > 0 ? unit(outlineColour) : glm::vec4(0.f);
  // For masks the shader reads only the alpha of `bottom`. It applies to fill and outline
  // together, so the outline does not show through a fading text.
  d.bottom = glm::vec4(0.f, 0.f, 0.f, std::min(opacity, 1.f));
  if (e.page >= 0) {
    const float k = 1.f / static_cast<float>(kAtlasPageSize);
    const glm::vec4 s(e.slot);
    // Turns the slot's pixels into 0 to 1 coordinates. An entry with its own texture keeps the
    // default of the whole picture.
    d.uv = glm::vec4(s.x, s.y, s.x + s.z, s.y + s.w) * k;
  }
  DrawUi(d);
  return layout;
}

glm::vec2 GlRenderer::MeasureText(std::string_view utf8, float pixelSize) {
  if (!(pixelSize > 0.f)) return {0.f, 0.f};
  const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
  // Texts are measured every frame (to fit and place them) and mostly stay the same: laying them out
  // again each time costs more than the rest of their drawing.
  std::string key(utf8);
  // The same separator as in Text, keeping a text that ends in digits apart from its size.
  key.push_back('\0');
  key += std::to_string(size);
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  // Emptying the whole table keeps it bounded without tracking use. The texts still on screen are
  // measured once more and fill it again.
  if (measured_.size() >= kMeasuredCapacity) measured_.clear();
  const glm::vec2 box(font_->Measure(utf8, size));
  measured_.emplace(std::move(key), box);
  return box;
}

}  // namespace eng::sdl
