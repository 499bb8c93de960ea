<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Controls</name>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>%1的%2</source>
        <translation>%2 of the %1</translation>
    </message>
    <message>
        <source>和</source>
        <translation> and </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>莫尔图案</source>
        <translation>moiré pattern</translation>
    </message>
    <message>
        <source>一遍</source>
        <translation>a pass</translation>
    </message>
    <message>
        <source>画完下一段，然后停住：%1</source>
        <translation>Draw the next part, then stop: %1</translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>  Tab 和方向键：在按钮之间移动
</source>
        <translation>  Tab and the arrow keys: move between the buttons
</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>画到哪里</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>版本 </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>暂停或继续画（P）</source>
        <translation>Pause or resume the drawing (P)</translation>
    </message>
    <message>
        <source>一笔</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>画下一笔，然后停住（S）</source>
        <translation>Draw the next stroke, then stop (S)</translation>
    </message>
    <message>
        <source>一段</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>上一层</source>
        <translation>Level up</translation>
    </message>
    <message>
        <source>画完包含当前子图形的上一层，然后停住：最外一层和 C 曲线画完整个图形，莫尔图案画完这一遍（O）</source>
        <translation>Finish the level around the current sub-figure, then stop: at the outermost level and on the C curve the whole figure, on the moiré pattern this pass (O)</translation>
    </message>
    <message>
        <source>重放</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>从头再画一遍刚才的图形（R）</source>
        <translation>Draw the last figure again from the start (R)</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>画的速度，从最慢到立即（- 慢一档，+ 快一档，Ctrl+I 立即或观看）</source>
        <translation>How fast it draws, from slowest to instant (- slower, + faster, Ctrl+I instant or watching)</translation>
    </message>
    <message>
        <source>慢一档</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>慢一档（-）</source>
        <translation>Slower (-)</translation>
    </message>
    <message>
        <source>快一档</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>快一档（+）</source>
        <translation>Faster (+)</translation>
    </message>
    <message>
        <source>立即或观看</source>
        <translation>Instant or watching</translation>
    </message>
    <message>
        <source>在立即画完和观看之间切换（Ctrl+I）</source>
        <translation>Switch between drawing at once and watching (Ctrl+I)</translation>
    </message>
    <message>
        <source>复制图片</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>复制图片框里的图片（Ctrl+C）</source>
        <translation>Copy the picture in the box (Ctrl+C)</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>帮助（F1）</source>
        <translation>Help (F1)</translation>
    </message>
    <message>
        <source>鼠标
  在图片框里按下任意鼠标键：清空图片框，画出选中的图形。
  选择式样：选下一次画什么图形。
  莫尔图案：在图片框上画莫尔图案；画的时候照样可以按图片框和按钮。
  暂停、一笔、一段、重放和速度：看清楚每一笔是怎样画出来的。
  指向画好的一笔：标出画它的那次调用画的全部笔画，进度行说出这次调用。

按键
</source>
        <translation>Mouse
  Any mouse button in the box: clear the box and draw the chosen figure.
  Figure: choose what the next press draws.
  Moiré: draw the moiré pattern in the box; the box and the buttons still work while it draws.
  Stop, Step, Part, Redo and the speed: watch how each stroke is drawn.
  Point at a drawn stroke: light the strokes of the call that drew it; the progress line names it.

Keys
</translation>
    </message>
    <message>
        <source>返回（Esc）</source>
        <translation>Back (Esc)</translation>
    </message>
    <message>
        <source>演示</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>全屏放大图片框，供投影用；Esc 返回（F11）</source>
        <translation>Show the box full screen for a projector; Esc goes back (F11)</translation>
    </message>
    <message>
        <source>学习窗口</source>
        <translation>Study window</translation>
    </message>
    <message>
        <source>打开学习窗口：上一层和可以来回拖动的时间线（F2）</source>
        <translation>Open the study window: level up, and a timeline to drag back and forth (F2)</translation>
    </message>
    <message>
        <source>时间线</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>拖动到任一时刻，看图形那时的样子；← 和 → 退后或前进一笔，Shift+← 和 Shift+→ 一段；按图片框、重放或换式样时回到现在</source>
        <translation>Drag to any moment to see the figure as it was then; ← and → go back or on one stroke, Shift+← and Shift+→ one part; a press in the box, Redo or another figure comes back to now</translation>
    </message>
    <message>
        <source>按图片框画一个图形，或者点莫尔图案，就可以在这里来回看</source>
        <translation>Draw a figure in the box, or press Moiré, to look back and forth here</translation>
    </message>
    <message>
        <source>← 和 →（时间线上）：退后或前进一笔；Shift+← 和 Shift+→：退后或前进一段</source>
        <translation>← and → (on the timeline): back or on one stroke; Shift+← and Shift+→: back or on one part</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>调用栈</source>
        <translation>Call stack</translation>
    </message>
    <message>
        <source>调用树</source>
        <translation>Call tree</translation>
    </message>
    <message>
        <source>检查器</source>
        <translation>Inspector</translation>
    </message>
    <message>
        <source>例程</source>
        <translation>Routine</translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>笔画</source>
        <translation>Strokes</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>当前调用 %1</source>
        <translation>current call %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>Figure</name>
    <message>
        <source>一层</source>
        <translation>a level</translation>
    </message>
    <message>
        <source>当前子图形</source>
        <translation>the current sub-figure</translation>
    </message>
    <message>
        <source>左枝</source>
        <translation>left</translation>
    </message>
    <message>
        <source>右枝</source>
        <translation>right</translation>
    </message>
    <message>
        <source>主脉</source>
        <translation>rib</translation>
    </message>
    <message>
        <source>C 曲线</source>
        <translation>C curve</translation>
    </message>
    <message>
        <source>树叶</source>
        <translation>leaf</translation>
    </message>
    <message>
        <source>灌木</source>
        <translation>shrub</translation>
    </message>
    <message>
        <source>丛</source>
        <translation>shrub</translation>
    </message>
    <message>
        <source>树</source>
        <translation>tree</translation>
    </message>
    <message>
        <source>棵树</source>
        <translation>tree</translation>
    </message>
    <message>
        <source>雪花</source>
        <translation>snowflake</translation>
    </message>
    <message>
        <source>条边</source>
        <translation>side</translation>
    </message>
</context>
<context>
    <name>FigureHelp</name>
    <message>
        <source>莫尔图案</source>
        <translation>Moiré</translation>
    </message>
    <message>
        <source>图形和它们的递归
</source>
        <translation>The figures and their recursion
</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>  画：%1</source>
        <translation>  Draws: %1</translation>
    </message>
    <message>
        <source>  每次调用：%1</source>
        <translation>  Each call: %1</translation>
    </message>
    <message>
        <source>  停止：%1</source>
        <translation>  Stops: %1</translation>
    </message>
    <message>
        <source>DrawCCurve(x, y, 长度, 角度)</source>
        <translation>DrawCCurve(x, y, length, angle)</translation>
    </message>
    <message>
        <source>从 (500, 360) 起的一条折线，画 101 遍，一遍比一遍细。</source>
        <translation>A zigzag line from (500, 360), drawn 101 times, each pass finer.</translation>
    </message>
    <message>
        <source>算出线段的终点，调用自己两次，长度都乘 0.7071068：一次从起点、角度减 30，一次从终点、角度加 30。</source>
        <translation>Finds the end point, then calls itself twice with the length × 0.7071068: from the start at angle − 30, from the end at angle + 30.</translation>
    </message>
    <message>
        <source>长度小于 MinLength 时不再分，从当前点画一条线到自己的起点。MinLength 第一遍是 102，每遍减 1，最后一遍是 2。</source>
        <translation>Below MinLength it draws a line back to its start; MinLength goes from 102 down to 2.</translation>
    </message>
    <message>
        <source>DrawLeaf(x, y, 长度, 角度)</source>
        <translation>DrawLeaf(x, y, length, angle)</translation>
    </message>
    <message>
        <source>从按下的位置向上长的绿色树叶。</source>
        <translation>A green leaf growing up from where you press.</translation>
    </message>
    <message>
        <source>画一段叶脉，在尖端和三分之一处各画一对偏 50 度的侧枝；再调用自己五次：叶脉从尖端接着长，长度除以 1.4、角度加 2；四根侧枝的末端各长一片三分之一长的小叶子。</source>
        <translation>Draws a rib piece with two pairs of side branches 50° off; calls itself 5 times: the rib goes on (length ÷ 1.4, angle + 2), a third-size leaf on each side branch.</translation>
    </message>
    <message>
        <source>长度不超过 2 时什么也不画就返回。</source>
        <translation>At length 2 or less it draws nothing.</translation>
    </message>
    <message>
        <source>DrawShrub(x, y, 长度, 角度)</source>
        <translation>DrawShrub(x, y, length, angle)</translation>
    </message>
    <message>
        <source>随机位置的六丛灌木。</source>
        <translation>Six shrubs in random places.</translation>
    </message>
    <message>
        <source>画一笔，在三分之一处画两个小方框，再用时钟重新播种随机数；随机决定从笔尖向右、向左各长不长一枝，枝短 3 到 6，转 0 到 38 度。</source>
        <translation>Draws a stroke with two small boxes, reseeds the random numbers from the clock, and may grow a branch right and left, 3 to 6 shorter, 0 to 38° turned.</translation>
    </message>
    <message>
        <source>长度不超过 2 时不再分叉，随机在笔尖画一个小圆圈。</source>
        <translation>At length 2 or less it may draw a small circle at the tip.</translation>
    </message>
    <message>
        <source>DrawTree(x, y, 长度, 角度, 式样)</source>
        <translation>DrawTree(x, y, length, angle, style)</translation>
    </message>
    <message>
        <source>按下的位置和它左上方各一棵树：树干和树冠。</source>
        <translation>A tree where you press and one above to its left.</translation>
    </message>
    <message>
        <source>从一点画向左、居中、向右三根枝，左右各偏 20 到 59 度；每根枝的末端再调用自己，长度减 8，角度加 10 再偏 0 到 39 度。</source>
        <translation>Draws three branches, left, middle and right, the sides 20 to 59° off; calls itself at each end with length − 8, angle + 10 + 0 to 39°.</translation>
    </message>
    <message>
        <source>长度小于 6 时不再长，在枝的末端挂一条绿丝（第 1 棵树）或画一个红圆圈（第 2 棵树）。</source>
        <translation>Below length 6 it hangs a green thread (tree 1) or a red circle (tree 2).</translation>
    </message>
    <message>
        <source>DrawSnowflake(x, y, 长度, 角度)</source>
        <translation>DrawSnowflake(x, y, length, angle)</translation>
    </message>
    <message>
        <source>边长 360 的三角形，每条边是一条雪花曲线；每按一次转 15 度，颜色接着变。</source>
        <translation>A triangle of side 360 of snowflake curves; each press turns it 15° and goes on with the colours.</translation>
    </message>
    <message>
        <source>把线段分成三份，换一种颜色，在中间一份的两边各画一个尖角；再调用自己六次，长度都是三分之一：头一份、两个尖角的四条边和末一份。</source>
        <translation>Splits the line in three, changes colour and raises a point on the middle third; calls itself 6 times with a third of the length.</translation>
    </message>
    <message>
        <source>三分之一的长度小于 3（长度不超过 7）时什么也不画就返回。</source>
        <translation>When a third of the length is below 3 it draws nothing.</translation>
    </message>
    <message>
        <source>DrawMoire()，不递归</source>
        <translation>DrawMoire(), not recursive</translation>
    </message>
    <message>
        <source>先画两组穿过中心的彩色直线，再把每个像素涂 30 遍，颜色随到中心的距离变成一圈圈的环，一遍比一遍密。</source>
        <translation>Two fans of coloured lines through the centre, then 30 passes colouring each pixel by its distance from the centre, in ever denser rings.</translation>
    </message>
    <message>
        <source>每一步涂关于中心对称的八个像素，然后让窗口处理别的事件，所以画的时候照样可以按。</source>
        <translation>Each step paints 8 pixels symmetric about the centre, then lets the window handle events, so you can still press.</translation>
    </message>
    <message>
        <source>30 遍都画完，或者关闭窗口时停止。</source>
        <translation>After 30 passes, or when the window closes.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>分形图形演示</source>
        <translation>Fractal figures</translation>
    </message>
    <message>
        <source>选择式样：</source>
        <translation>Figure:</translation>
    </message>
    <message>
        <source>莫尔图案</source>
        <translation>Moiré</translation>
    </message>
    <message>
        <source>在图片框上画莫尔图案：两组彩色直线，再画 30 遍彩色圆环；画的时候窗口照常响应</source>
        <translation>Draw the moiré pattern in the box: two fans of coloured lines, then 30 passes of coloured rings; the window still responds while it draws</translation>
    </message>
    <message>
        <source>选择按下图片框时画的图形</source>
        <translation>Choose the figure that a press in the box draws</translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>重新载入页面</source>
        <translation>reload the page</translation>
    </message>
    <message>
        <source>程序已停止，请%1。</source>
        <translation>The program has stopped. Please %1.</translation>
    </message>
    <message>
        <source>程序已停止（%1）</source>
        <translation>the program has stopped (%1)</translation>
    </message>
    <message>
        <source>这个浏览器不能运行本程序：它缺少 %1。请用新版的 Chrome、Firefox、Edge 或 Safari 打开。</source>
        <translation>This browser cannot run the program: it lacks %1. Please open it in a recent Chrome, Firefox, Edge or Safari.</translation>
    </message>
    <message>
        <source> 和 </source>
        <translation> and </translation>
    </message>
    <message>
        <source>这个浏览器不能把图片复制到剪贴板</source>
        <translation>This browser cannot copy pictures to the clipboard</translation>
    </message>
    <message>
        <source>复制图片失败：%1</source>
        <translation>Copying the picture failed: %1</translation>
    </message>
    <message>
        <source>没有“%1”这种速度，按正常速度画</source>
        <translation>There is no speed “%1”; drawing at the normal speed</translation>
    </message>
    <message>
        <source>没有“%1”这种语言，按中文显示</source>
        <translation>There is no language “%1”; the page is shown in Chinese</translation>
    </message>
</context>
<context>
    <name>PictureBox</name>
    <message>
        <source>图片框</source>
        <translation>Drawing box</translation>
    </message>
    <message>
        <source>白色图片框，显示所选的递归图形和莫尔图案。按下任意鼠标键，清空图片框并画出所选的图形；Ctrl+C 复制图片</source>
        <translation>The white drawing box, which shows the chosen recursive figure and the moiré pattern. Press any mouse button to clear the box and draw the chosen figure; Ctrl+C copies the picture</translation>
    </message>
    <message>
        <source>请点击图片框</source>
        <translation>Click in the box</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>第 %1 层</source>
        <translation>level %1</translation>
    </message>
    <message>
        <source>这层第 %1 遍</source>
        <translation>pass %1</translation>
    </message>
    <message>
        <source>每遍 %1 段</source>
        <translation>%1 lines/pass</translation>
    </message>
    <message>
        <source>%1 遍</source>
        <translation>pass %1</translation>
    </message>
    <message>
        <source>这一遍 %1 段</source>
        <translation>%1 lines</translation>
    </message>
    <message>
        <source>第 %1 %2</source>
        <translation>%2 %1</translation>
    </message>
    <message>
        <source>颜色 %1</source>
        <translation>colour %1</translation>
    </message>
    <message>
        <source>%1 笔</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>莫尔图案</source>
        <translation>Moiré</translation>
    </message>
    <message>
        <source>立即画</source>
        <translation>at once</translation>
    </message>
    <message>
        <source>两组直线</source>
        <translation>two fans</translation>
    </message>
    <message>
        <source>套了 %1 层</source>
        <translation>%1 nested</translation>
    </message>
    <message>
        <source>速度：%1，暂停</source>
        <translation>%1, paused</translation>
    </message>
    <message>
        <source>速度：%1</source>
        <translation>Speed: %1</translation>
    </message>
    <message>
        <source>全图 %1 笔</source>
        <translation>figure: %1</translation>
    </message>
    <message>
        <source>调用 %1 笔</source>
        <translation>call: %1</translation>
    </message>
</context>
<context>
    <name>Speeds</name>
    <message>
        <source>最慢</source>
        <translation>slowest</translation>
    </message>
    <message>
        <source>慢</source>
        <translation>slow</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>快</source>
        <translation>fast</translation>
    </message>
    <message>
        <source>最快</source>
        <translation>fastest</translation>
    </message>
    <message>
        <source>立即</source>
        <translation>instant</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>&quot;C&quot;图形</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>C 曲线：在固定位置画 101 遍，一遍比一遍细</source>
        <translation>C curve: drawn 101 times in the same place, each pass finer</translation>
    </message>
    <message>
        <source>树叶</source>
        <translation>Leaf</translation>
    </message>
    <message>
        <source>树叶：从按下的位置向上长出的绿色树叶</source>
        <translation>Leaf: a green leaf growing upwards from where you press</translation>
    </message>
    <message>
        <source>灌木丛</source>
        <translation>Shrub</translation>
    </message>
    <message>
        <source>灌木丛：随机位置的六丛灌木</source>
        <translation>Shrubs: six shrubs in random places</translation>
    </message>
    <message>
        <source>高大的树</source>
        <translation>Trees</translation>
    </message>
    <message>
        <source>高大的树：按下的位置及其左上方的两棵树</source>
        <translation>Tall trees: two trees, where you press and above it to the left</translation>
    </message>
    <message>
        <source>雪花</source>
        <translation>Flake</translation>
    </message>
    <message>
        <source>雪花：每按一次转 15 度、颜色循环变化的雪花</source>
        <translation>Snowflake: turns 15 degrees at each press, its colours cycling</translation>
    </message>
</context>
</TS>
